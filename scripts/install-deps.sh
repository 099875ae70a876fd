#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmark need.
# Idempotent: packages already present are left alone, apt is only asked when
# something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libzip-dev zlib1g-dev libisal-dev libexpat1-dev libpugixml-dev libspdlog-dev libfmt-dev
  libre2-dev libxlsxwriter-dev libgtest-dev
  nlohmann-json3-dev libvalijson-dev
  libxml2-utils python3 python3-openpyxl python3-jsonschema xvfb xauth x11-apps imagemagick
  fonts-liberation2
  time zip unzip
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
