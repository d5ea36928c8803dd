#!/usr/bin/env bash
# Times quillmark-cli on the generated 65,536-line unit beside cat and sed on
# the same file, prints the ratios and quillmark-cli's peak memory.
# Builds nothing: it uses the release build (./run or ./test makes it), or the
# build folder named by QUILLMARK_BUILD.
# Usage: bench/cli-vs-sed.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QUILLMARK_BUILD:-build/release}
runs=${1:-30}
cli=$build/cli/quillmark-cli
generator=$build/bench/generate_unit
for program in "$cli" "$generator"; do
  [ -x "$program" ] || { echo "no $program: build the release first (./test, or cmake --preset release && cmake --build --preset release)" >&2; exit 2; }
done

# hyperfine and /usr/bin/time come with the project's Debian packages.
tools/setup.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unit=$work/unit.pas
"$generator" "$unit"
echo "unit: $(wc -l <"$unit") lines, $(wc -c <"$unit") bytes"
# The run must succeed, or the timings would be of an error message.
"$cli" "$unit" >/dev/null

# The runs are split into rounds, each timing the three in turn, so that a
# change in the machine's load part way through weighs on all three alike
# rather than on whichever ran then. No shell between hyperfine and the
# programs; every output goes to /dev/null.
rounds=${QUILLMARK_ROUNDS:-5}
per_round=$(( (runs + rounds - 1) / rounds ))
for round in $(seq "$rounds"); do
  hyperfine -N --warmup 3 --runs "$per_round" --export-csv "$work/round$round.csv" \
    -n quillmark-cli "$cli $unit" \
    -n cat "cat $unit" \
    -n sed "sed -e s/procedure/void/ $unit" >/dev/null
done

# Each round's mean is in seconds, as is its fastest run; every round has as
# many runs, so the mean of the means is the mean of all runs.
awk -F, 'FNR > 1 { sum[$1] += $2; if (!($1 in low) || $7 < low[$1]) low[$1] = $7; n[$1]++ }
  END {
    for (c in sum) mean[c] = sum[c] / n[c]
    printf "mean wall time over %d runs each: quillmark-cli %.1f ms, cat %.1f ms, sed %.1f ms\n",
           n["sed"] * '"$per_round"', mean["quillmark-cli"] * 1000, mean["cat"] * 1000, mean["sed"] * 1000
    printf "fastest run: quillmark-cli %.1f ms, cat %.1f ms, sed %.1f ms\n",
           low["quillmark-cli"] * 1000, low["cat"] * 1000, low["sed"] * 1000
    printf "quillmark-cli / sed = %.2f (target: at most 1.00)\n", mean["quillmark-cli"] / mean["sed"]
    printf "quillmark-cli / cat = %.2f\n", mean["quillmark-cli"] / mean["cat"]
  }' "$work"/round*.csv

peak=$(/usr/bin/time -f '%M' "$cli" "$unit" 2>&1 >/dev/null | tail -1)
awk -v kb="$peak" 'BEGIN { printf "quillmark-cli peak memory: %.1f MiB (target: under 64 MiB)\n", kb / 1024 }'
