#!/usr/bin/env bash
# Takes a picture of the start window, to check its layout by eye.
#   scripts/screenshot.sh [out.png] [path/to/fiche28150]
# Builds nothing: it starts the program already built (default
# build/app/fiche28150) on a virtual X display, waits for the window, grabs
# the screen with ImageMagick and crops it to the window when xwininfo can
# tell where the window is. The program is then stopped.
# FICHE_WINDOW_WAIT (seconds, default 10) is how long the window may take to
# appear, FICHE_PAINT_WAIT (default 0.5) how long its first paint; a program
# started through Wine needs more of both.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-start_window.png}")"
program="$(realpath -m "${2:-$root/build/app/fiche28150}")"
title="Fiche 281.50 Conversie Excel -> XML"

if [ ! -x "$program" ]; then
  echo "geen programma op $program; bouw eerst fiche28150" >&2
  exit 1
fi
for tool in xvfb-run import; do
  command -v "$tool" >/dev/null || { echo "$tool ontbreekt (scripts/install-deps.sh)" >&2; exit 1; }
done

# Everything below runs inside the virtual display.
inner="$(mktemp)"
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<'INNER'
set -euo pipefail
program="$1" out="$2" title="$3" window_wait="$4" paint_wait="$5"
"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

geometry=""
for _ in $(seq 1 $((window_wait * 10))); do
  if ! kill -0 "$pid" 2>/dev/null; then echo "het programma stopte voor het venster verscheen" >&2; exit 1; fi
  if command -v xwininfo >/dev/null; then
    info="$(xwininfo -name "$title" 2>/dev/null || true)"
    if [ -n "$info" ] && grep -q "Map State: IsViewable" <<<"$info"; then
      x="$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")"
      y="$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")"
      w="$(awk '/^ *Width:/ {print $NF}' <<<"$info")"
      h="$(awk '/^ *Height:/ {print $NF}' <<<"$info")"
      geometry="${w}x${h}+${x}+${y}"
      break
    fi
  fi
  sleep 0.1
done
# Give the first paint a moment after the window is mapped.
sleep "$paint_wait"

if [ -n "$geometry" ]; then
  import -window root -crop "$geometry" +repage "$out"
else
  import -window root "$out"
fi
echo "$out${geometry:+ (venster $geometry)}"
INNER

xvfb-run -a -s "-screen 0 1024x768x24" bash "$inner" "$program" "$out" "$title" \
  "${FICHE_WINDOW_WAIT:-10}" "${FICHE_PAINT_WAIT:-0.5}"
