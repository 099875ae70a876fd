#!/usr/bin/env bash
# Checks the Windows build under Wine, against the Linux build of the same
# sources. Run after scripts/build-windows.sh:
#
#   bash scripts/test-windows.sh            all checks
#   bash scripts/test-windows.sh --no-gui   without the start window and its screenshot
#
# The checks: the example and generated workbooks convert to declarations
# byte-identical to the Linux build's and print-merge workbooks with the same
# rows; a folder named "Zoë's aangifte" works, and one whose name no ANSI
# code page holds (templates, settings, log, report and marked copy too);
# damaged inputs give status 3; a declaration held open without sharing
# gives status 2 and keeps the old file; the installer installs, the installed program converts the example
# and the uninstaller removes it; the start window appears (screenshot in
# docs/start_window_windows.png). Ends with "N passed, M failed".
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${FICHE_WINDOWS_OUT:-$root/build-windows}"
program="$out/fiche28150/fiche28150.exe"
linux_program="${FICHE_LINUX_PROGRAM:-$root/build/app/fiche28150}"
with_gui=1
[ "${1:-}" = "--no-gui" ] && with_gui=0

export WINEPREFIX="$out/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono/Gecko installer prompts
wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver)"

fail_setup() { echo "test-windows: $*" >&2; exit 1; }
[ -f "$program" ] || fail_setup "geen $program; draai eerst scripts/build-windows.sh"
[ -x "$linux_program" ] || bash "$root/scripts/build.sh" >/dev/null || fail_setup "Linux-build mislukt"
[ -x "$linux_program" ] || fail_setup "geen Linux-programma op $linux_program"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/fiche28150-windows-XXXXXX")"
cleanup() {
  touch "$scratch/release" 2>/dev/null
  WINEPREFIX="$WINEPREFIX" "$wineserver" -k 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

passed=0
failed=0
check() { # NAME COMMAND...: runs COMMAND, counts and reports the result
  local name="$1"; shift
  if "$@"; then
    passed=$((passed + 1)); echo "ok   $name"
  else
    failed=$((failed + 1)); echo "FAIL $name"
  fi
}

# A Wine prefix of our own, made once.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" wineboot --init >/dev/null 2>&1 || fail_setup "wineboot mislukt"
  "$wineserver" -w
fi

# Runs the Windows program on a Unix path (Wine maps / to Z:).
# Sets $status; standard error goes to $scratch/stderr.
run_windows() {
  "$wine" "$program" "$@" >"$scratch/stdout" 2>"$scratch/stderr"
  status=$?
}
winpath() { "$wine" winepath -w "$1" 2>/dev/null; }

# The tiny helper that holds a file open without sharing.
hold_file="$out/test-helpers/hold_file.exe"
if [ ! -f "$hold_file" ] || [ "$root/packaging/windows/test-helpers/hold_file.c" -nt "$hold_file" ]; then
  mkdir -p "$(dirname "$hold_file")"
  x86_64-w64-mingw32-gcc-posix -O2 -municode -static \
    -o "$hold_file" "$root/packaging/windows/test-helpers/hold_file.c" || fail_setup "hold_file.exe bouwen mislukt"
fi

# Debian's Python with python3-openpyxl: a python3 found earlier on PATH (a
# pyenv shim, a virtual environment) may not have openpyxl.
python=""
for candidate in /usr/bin/python3 "$(command -v python3 || true)"; do
  if [ -n "$candidate" ] && [ -x "$candidate" ] && "$candidate" -c 'import openpyxl' 2>/dev/null; then
    python="$candidate"
    break
  fi
done
[ -n "$python" ] || fail_setup "geen python3 met openpyxl; installeer python3-openpyxl (scripts/install-deps.sh)"

# Same rows in both print-merge workbooks (values, sheet by sheet).
same_rows() {
  "$python" - "$1" "$2" <<'PY'
import sys, openpyxl
def rows(path):
    wb = openpyxl.load_workbook(path, read_only=True)
    return {ws.title: [tuple(r) for r in ws.iter_rows(values_only=True)] for ws in wb.worksheets}
a, b = rows(sys.argv[1]), rows(sys.argv[2])
if a != b:
    for name in sorted(set(a) | set(b)):
        if a.get(name) != b.get(name):
            print(f"sheet {name} differs", file=sys.stderr)
    sys.exit(1)
PY
}

# Converts WORKBOOK (with its print-merge template beside it) on Linux and on
# Windows, each in a folder of its own, and compares the results.
converts_like_linux() {
  local workbook="$1" folder_name="$2" base
  base="$(basename "$workbook" .xlsx)"
  local lin="$scratch/linux-$base" win="$scratch/$folder_name"
  mkdir -p "$lin" "$win"
  cp "$workbook" "$(dirname "$workbook")/28150_GEN_PRINT.xlsx" "$lin/"
  cp "$workbook" "$(dirname "$workbook")/28150_GEN_PRINT.xlsx" "$win/"
  "$linux_program" convert "$lin/$base.xlsx" >/dev/null 2>"$scratch/linux-stderr" || {
    echo "  Linux-build: status $?" >&2; return 1; }
  run_windows convert "$(winpath "$win/$base.xlsx")"
  if [ "$status" -ne 0 ]; then echo "  status $status: $(cat "$scratch/stderr")" >&2; return 1; fi
  cmp "$lin/$base.xml" "$win/$base.xml" || return 1
  same_rows "$lin/${base}_GEN_PRINT.xlsx" "$win/${base}_GEN_PRINT.xlsx"
}

# --- the libraries ---------------------------------------------------------
check "bibliotheken werken onder Wine (packaging/windows/smoke)" bash "$root/scripts/windows-smoke.sh"

# --- conversion ------------------------------------------------------------
check "voorbeeld: aangifte byte voor byte gelijk, zelfde printrijen" \
  converts_like_linux "$root/examples/Fiche28150_voorbeeld.xlsx" "voorbeeld"

bench_maker="$(dirname "$linux_program")/../bench/bench_make_workbook"
if [ -x "$bench_maker" ]; then
  for lines in 1 250 5000; do
    mkdir -p "$scratch/made-$lines"
    "$bench_maker" "$scratch/made-$lines/lijnen_$lines.xlsx" "$lines" >/dev/null
    check "$lines lijnen: aangifte byte voor byte gelijk, zelfde printrijen" \
      converts_like_linux "$scratch/made-$lines/lijnen_$lines.xlsx" "lijnen $lines"
  done
else
  check "testwerkboeken gemaakt (bench_make_workbook)" false
fi

check "map \"Zoë's aangifte\" met spaties" \
  converts_like_linux "$root/examples/Fiche28150_voorbeeld.xlsx" "Zoë's aangifte"

# --- a folder name outside the ANSI code page ----------------------------------
# No ANSI code page holds both Ł and Ω: these names reach the files only as
# wide paths. Every file the tool opens: the workbook and the print template,
# the declaration and the print-merge workbook, the templates (libxlsxwriter,
# through the short name), the settings file and the log, the error report
# and the marked copy; the messages and the log name the folder in UTF-8.
beyond="Łódź en Ωmega"
check "map \"$beyond\": aangifte byte voor byte gelijk, zelfde printrijen" \
  converts_like_linux "$root/examples/Fiche28150_voorbeeld.xlsx" "$beyond"

templates_check_and_log_beyond_code_page() {
  local dir="$scratch/$beyond/sjablonen" wdir f
  mkdir -p "$dir"
  wdir="$(winpath "$dir")"
  run_windows templates "$wdir"
  [ "$status" -eq 0 ] || { echo "  templates: status $status: $(cat "$scratch/stderr")" >&2; return 1; }
  grep -qF "$wdir\\Fiche28150_template.xlsx" "$scratch/stdout" ||
    { echo "  templates noemt het pad niet: $(cat "$scratch/stdout")" >&2; return 1; }
  "$python" -c 'import sys, openpyxl; [openpyxl.load_workbook(p) for p in sys.argv[1:]]' \
    "$dir/Fiche28150_template.xlsx" "$dir/28150_GEN_PRINT.xlsx" || return 1
  printf '[LOGLEVEL]\nlevel=DEBUG\n' >"$dir/Fiche28150.ini"
  # The empty template fails validation: error report, marked copy, log.
  run_windows check "$wdir\\Fiche28150_template.xlsx"
  [ "$status" -eq 1 ] || { echo "  check: status $status: $(cat "$scratch/stderr")" >&2; return 1; }
  for f in Fische28150_ERROR.txt Fiche28150_template_FOUTEN.xlsx Fiche28150_log.txt; do
    [ -s "$dir/$f" ] || { echo "  niet geschreven: $f" >&2; return 1; }
  done
  grep -qF "$wdir\\Fiche28150_template_FOUTEN.xlsx" "$scratch/stderr" ||
    { echo "  melding noemt het gemarkeerde werkboek niet: $(cat "$scratch/stderr")" >&2; return 1; }
  grep -qF "path >>>>>>>>>>>>>>>>>>>> $wdir" "$dir/Fiche28150_log.txt" ||
    { echo "  log noemt de map niet" >&2; return 1; }
}
check "map \"$beyond\": sjablonen, controle met foutenrapport, gemarkeerd werkboek en log" \
  templates_check_and_log_beyond_code_page

# --- the console shows the messages as written ---------------------------------
# Under a terminal (script(1) gives the program a console), not redirected.
console_shows_utf8() {
  # No space in it: the console may draw a space as a cursor movement.
  local missing='C:\Zoë-Łódź\weg.xlsx' shown
  shown="$(timeout 120 script -qc "$(printf '%q ' "$wine" "$program" convert "$missing")" /dev/null </dev/null 2>&1 |
    sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g' | tr -d '\r')"
  grep -qF "$missing" <<<"$shown" || { echo "  de console toonde: $shown" >&2; return 1; }
}
check "console toont \"Zoë-Łódź\" zoals geschreven" console_shows_utf8

# --- damaged inputs: status 3, the file named in the message ------------------
damaged_gives_3() { # FILE
  run_windows convert "$(winpath "$1")"
  [ "$status" -eq 3 ] || { echo "  status $status" >&2; return 1; }
  grep -q "$(basename "$1")" "$scratch/stderr" || { echo "  melding noemt het bestand niet: $(cat "$scratch/stderr")" >&2; return 1; }
}
damaged="$scratch/beschadigd"
mkdir -p "$damaged"
cp "$root/examples/28150_GEN_PRINT.xlsx" "$damaged/"
head -c 2000 "$root/examples/Fiche28150_voorbeeld.xlsx" >"$damaged/afgebroken.xlsx"
printf 'dit is geen werkboek\n' >"$damaged/tekst.xlsx"
: >"$damaged/leeg.xlsx"
for f in afgebroken tekst leeg; do
  check "beschadigd werkboek $f.xlsx: status 3" damaged_gives_3 "$damaged/$f.xlsx"
done
check "onbestaand werkboek: status 3" damaged_gives_3 "$damaged/bestaat_niet.xlsx"

# Damage deep inside the line sheet shows only after failing lines were
# reported: the unfinished error report must go (Windows cannot delete a file
# that is still open, so the tool closes it first).
deep_damage_leaves_no_report() {
  local dir="$scratch/diep beschadigd"
  mkdir -p "$dir"
  cp "$root/examples/28150_GEN_PRINT.xlsx" "$dir/"
  "$bench_maker" "$dir/heel.xlsx" 3000 200 >/dev/null || return 1
  "$python" - "$dir/heel.xlsx" "$dir/diep.xlsx" <<'PY' || return 1
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as source, zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as target:
    for item in source.infolist():
        data = source.read(item.filename)
        if item.filename == "xl/worksheets/sheet2.xml":
            cut = data.index(b'<row r="2500"')
            data = data[:cut] + b'<row r="2500"><c r="A2500"><v>1</c></row>'
        target.writestr(item.filename, data)
PY
  run_windows convert "$(winpath "$dir/diep.xlsx")"
  [ "$status" -eq 3 ] || { echo "  status $status: $(cat "$scratch/stderr")" >&2; return 1; }
  [ ! -e "$dir/Fische28150_ERROR.txt" ] || { echo "  het onvolledige foutenrapport bleef staan" >&2; return 1; }
}
if [ -x "$bench_maker" ]; then
  check "diep beschadigd werkboek met fouten: status 3, geen onvolledig foutenrapport" deep_damage_leaves_no_report
fi

# --- a declaration held open by another program: status 2, old file kept -----
held_target_gives_2() {
  local dir="$scratch/vergrendeld"
  mkdir -p "$dir"
  cp "$root/examples/Fiche28150_voorbeeld.xlsx" "$root/examples/28150_GEN_PRINT.xlsx" "$dir/"
  printf 'vorige aangifte\n' >"$dir/Fiche28150_voorbeeld.xml"
  cp "$dir/Fiche28150_voorbeeld.xml" "$scratch/before.xml"
  rm -f "$scratch/ready" "$scratch/release"
  "$wine" "$hold_file" "$(winpath "$dir/Fiche28150_voorbeeld.xml")" \
    "$(winpath "$scratch/ready")" "$(winpath "$scratch/release")" &
  local holder=$!
  for _ in $(seq 1 600); do [ -e "$scratch/ready" ] && break; kill -0 "$holder" 2>/dev/null || break; sleep 0.1; done
  [ -e "$scratch/ready" ] || { echo "  hold_file hield het bestand niet open" >&2; return 1; }
  run_windows convert "$(winpath "$dir/Fiche28150_voorbeeld.xlsx")"
  touch "$scratch/release"
  wait "$holder"
  local ok=0
  [ "$status" -eq 2 ] || { echo "  status $status" >&2; ok=1; }
  grep -q "in gebruik" "$scratch/stderr" || { echo "  geen \"in gebruik\"-melding: $(cat "$scratch/stderr")" >&2; ok=1; }
  grep -q "Fiche28150_voorbeeld.xml" "$scratch/stderr" || { echo "  melding noemt het bestand niet" >&2; ok=1; }
  cmp -s "$scratch/before.xml" "$dir/Fiche28150_voorbeeld.xml" || { echo "  vorige aangifte niet bewaard" >&2; ok=1; }
  return "$ok"
}
check "aangifte open in een ander programma: status 2, vorige bewaard" held_target_gives_2

# --- the installer ------------------------------------------------------------
installer_round_trip() {
  local setup target="$WINEPREFIX/drive_c/fiche28150-test"
  setup="$(ls -t "$out"/fiche28150-*-setup.exe 2>/dev/null | head -n1)"
  [ -n "$setup" ] || { echo "  geen installatieprogramma in $out" >&2; return 1; }
  rm -rf "$target"
  "$wine" "$setup" /S '/D=C:\fiche28150-test' >/dev/null 2>&1
  "$wineserver" -w
  local f
  for f in fiche28150.exe platforms/qwindows.dll imageformats/qgif.dll imageformats/qico.dll \
           Fiche28150_template.xlsx 28150_GEN_PRINT.xlsx voorbeeld/Fiche28150_voorbeeld.xlsx Uninstall.exe; do
    if [[ "$f" == */q*.dll ]] && [ "$with_gui" -eq 0 ]; then continue; fi
    [ -f "$target/$f" ] || { echo "  niet geïnstalleerd: $f" >&2; return 1; }
  done
  "$wine" "$target/fiche28150.exe" convert 'C:\fiche28150-test\voorbeeld\Fiche28150_voorbeeld.xlsx' \
    >/dev/null 2>"$scratch/stderr" || { echo "  geïnstalleerd programma: $(cat "$scratch/stderr")" >&2; return 1; }
  cmp "$scratch/linux-Fiche28150_voorbeeld/Fiche28150_voorbeeld.xml" "$target/voorbeeld/Fiche28150_voorbeeld.xml" || return 1
  "$wine" "$target/Uninstall.exe" /S >/dev/null 2>&1
  "$wineserver" -w
  # The uninstaller copies itself away and finishes in the background.
  for _ in $(seq 1 100); do [ -e "$target/fiche28150.exe" ] || break; sleep 0.1; done
  [ ! -e "$target/fiche28150.exe" ] || { echo "  niet verwijderd" >&2; return 1; }
}
check "installatie, omzetting van het voorbeeld, verwijdering" installer_round_trip

# --- the start window -----------------------------------------------------------
if [ "$with_gui" -eq 1 ]; then
  # The start window's text is in "Times", which Windows draws with Times New
  # Roman. Wine has no Times New Roman and would take a wider serif, so the
  # lines would run out of the window; Liberation Serif (fonts-liberation2)
  # has Times New Roman's metrics.
  for font in "Times New Roman" Times; do
    "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /d "Liberation Serif" /f >/dev/null 2>&1
  done
  "$wineserver" -w
  start_window_appears() {
    local launcher="$scratch/start-windows.sh"
    printf '#!/bin/sh\nexec "%s" "%s"\n' "$wine" "$program" >"$launcher"
    chmod +x "$launcher"
    local said
    # Wine starts its own desktop processes first.
    said="$(FICHE_WINDOW_WAIT=120 FICHE_PAINT_WAIT=3 \
      bash "$root/scripts/screenshot.sh" "$root/docs/start_window_windows.png" "$launcher")" || return 1
    # screenshot.sh names the window's geometry only when it found the window
    # by its title; a picture of an empty screen does not count.
    grep -q "(venster " <<<"$said" || { echo "  venster niet gevonden" >&2; return 1; }
  }
  check "startvenster verschijnt (docs/start_window_windows.png)" start_window_appears
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
