#!/usr/bin/env bash
# The main job: build the tool and convert the bundled example workbook in a
# scratch copy of examples/, printing where the outputs were written.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/fiche28150-example-XXXXXX")"
cp "$root"/examples/*.xlsx "$scratch"/
echo "Voorbeeld omgezet in $scratch:"
"$root/build/app/fiche28150" convert "$scratch/Fiche28150_voorbeeld.xlsx"
