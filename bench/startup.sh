#!/usr/bin/env bash
# Times the window's start-up, from launch to its window mapped on a virtual X
# display (Xvfb), against a bare Qt program with the same widgets, font and
# geometry (bench/BareWindow.cpp), and prints the medians and their ratio.
# The runs take the two in turn, so that a change in the machine's load weighs
# on both alike; the processor time each program had by its map is printed
# too, as a busy machine delays a start far more than it adds to that.
# Builds nothing: it uses the release build, or the build folder named by
# QUILLMARK_BUILD.
# Usage: bench/startup.sh [RUNS]   (11 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QUILLMARK_BUILD:-build/release}
runs=${1:-11}
timer=$build/bench/startup_timer
programs=("$build/quillmark" "$build/bench/bare_window")
for program in "$timer" "${programs[@]}"; do
  [ -x "$program" ] || { echo "no $program: build the release first (./test, or cmake --preset release && cmake --build --preset release)" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "no Xvfb: tools/setup.sh installs it" >&2; exit 2; }

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A display number of its own: Xvfb picks a free one and writes it to the pipe.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 10 display <&3 || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 2; }
exec 3>&-
export DISPLAY=:$display QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

# One run: the milliseconds to the map and the processor milliseconds by then.
run() { "$timer" "$1" 2>/dev/null; }
for program in "${programs[@]}"; do run "$program" >/dev/null; done # warm the caches
for i in $(seq "$runs"); do
  # Each goes first in every other round.
  order=("${programs[@]}")
  [ $((i % 2)) -eq 0 ] && order=("${programs[1]}" "${programs[0]}")
  for program in "${order[@]}"; do
    echo "$(basename "$program") $(run "$program")" >>"$work/times"
  done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v name="$1" -v k="$2" '$1 == name && NF == 3 { print $k }' "$work/times" | median; }
window=$(column quillmark 2) window_cpu=$(column quillmark 3)
bare=$(column bare_window 2) bare_cpu=$(column bare_window 3)
awk -v runs="$runs" -v w="$window" -v wc="$window_cpu" -v b="$bare" -v bc="$bare_cpu" 'BEGIN {
  printf "launch to mapped window, median of %d runs each, interleaved:\n", runs
  printf "  quillmark     %6.1f ms (processor %5.1f ms)\n", w, wc
  printf "  bare Qt       %6.1f ms (processor %5.1f ms)\n", b, bc
  printf "quillmark / bare = %.2f (target: at most 1.10); processor time %.2f\n", w / b, wc / bc
}'
