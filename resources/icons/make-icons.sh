#!/usr/bin/env bash
# Redraws the program's icon in every size it carries (resources/icons/quillmark-SIZE.png), and
# their pixels one size after the other, 8-bit RGBA, in resources/icons/quillmark-icons.rgba.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck disable=SC2046
g++ -std=c++20 -O1 -fPIC -o "$tmp/draw-icon" "$here/DrawIcon.cpp" $(pkg-config --cflags --libs Qt6Gui)
"$tmp/draw-icon" "$here" 16 32 48 64 256
