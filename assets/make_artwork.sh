#!/usr/bin/env bash
# Draws the start window's logo (logo.gif, 258 x 106) and the window icon
# (icon.ico: 64, 32, 24 and 16 pixels, 32 bits each) with ImageMagick.
# Run it again after changing a colour or a shape; the output is the same for
# the same ImageMagick, so the checked-in files only change when the drawing does.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

paper="#FFFFFF"
edge="#3B4A5A"
fold="#C9D3DE"
ruling="#9AA8B8"
check="#2E7D32"
ink="#1F3A68"
panel="#E8EEF5"

# A sheet of paper with a folded top-right corner, four ruled lines and a
# green check mark, drawn on a 256 pixel square with a transparent background.
convert -size 256x256 xc:none \
  -stroke "$edge" -strokewidth 10 -fill "$paper" \
  -draw "polygon 40,12 172,12 224,64 224,244 40,244" \
  -fill "$fold" -draw "polygon 172,12 172,64 224,64" \
  -stroke "$ruling" -strokewidth 10 \
  -draw "line 70,90 150,90" -draw "line 70,125 190,125" -draw "line 70,160 130,160" \
  -stroke "$check" -strokewidth 26 -fill none \
  -draw "stroke-linecap round stroke-linejoin round polyline 108,180 146,214 212,136" \
  "$work/sheet.png"

# The icon: each size scaled from the large drawing, kept at 32 bits (8 bits
# of alpha) so the corners stay see-through on any title bar.
for size in 64 32 24 16; do
  convert "$work/sheet.png" -filter Lanczos -resize "${size}x${size}" -strip "PNG32:$work/icon-$size.png"
done
convert "$work/icon-64.png" "$work/icon-32.png" "$work/icon-24.png" "$work/icon-16.png" \
  -define icon:format=bmp "$here/icon.ico"

# The logo: the sheet on the left of a light panel, the form number and the
# purpose on the right. GIF has no partial transparency, so the panel is opaque.
convert "$work/sheet.png" -filter Lanczos -resize 90x90 "$work/sheet-90.png"
convert -size 258x106 xc:"$panel" \
  -fill none -stroke "$edge" -strokewidth 2 -draw "roundrectangle 1,1 256,104 10,10" \
  "$work/sheet-90.png" -geometry +10+8 -composite \
  -stroke none -fill "$ink" -font DejaVu-Sans-Bold -pointsize 30 \
  -annotate +108+50 "281.50" \
  -font DejaVu-Sans -pointsize 15 -annotate +109+76 "Belcotax XML" \
  -fill "$check" -pointsize 12 -annotate +109+95 "fiche conversie" \
  -strip +dither -colors 64 "$here/logo.gif"
