#!/usr/bin/env bash
# Batches of `orvika recalc` in one directory of returns, timed with the
# clock of the shell (date +%s%N), each figure the median of REPS runs:
#   - the time per return of RUNS recalcs in a directory of 250 returns and
#     in one of 4,000 (the directory is filled afresh for every run);
#   - four batches at once in one directory, each on returns of its own,
#     against the same four batches one after another, and that every
#     recalc of them succeeded.
# Usage: scripts/batch_bench.sh [ORVIKA] (default build-test/orvika).
# REPS (default 5), RUNS (default 1000) and QUARTER (recalcs of each of the
# four batches, default 250) change the amounts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
orvika="$(realpath "${1:-$root/build-test/orvika}")"
reps=${REPS:-5}
runs=${RUNS:-1000}
quarter=${QUARTER:-250}
seed="$root/tests/fuzz/return_file/two_w2.r90"
[ -x "$orvika" ] || {
  echo "batch_bench: no program at $orvika (build it first)" >&2
  exit 1
}
# The loops here time the batches themselves, process start-up included;
# hyperfine would time one command at a time.
command -v hyperfine >/dev/null || echo "batch_bench: hyperfine is not installed; timing with date +%s%N loops"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The program's own directory: its data files, away from the build tree.
home="$work/home"
mkdir -p "$home"
cp "$(dirname "$orvika")"/*.S90 "$(dirname "$orvika")"/*.P90 "$home"/
export ORVIKA_HOME="$home"

now() { date +%s%N; }

# fill DIR N: N returns and nothing else.
fill() {
  rm -rf "$1"
  mkdir -p "$1"
  local i
  for ((i = 1; i <= $2; i++)); do cp "$seed" "$(printf '%s/R%05d.R90' "$1" "$i")"; done
}

# batch DIR FIRST COUNT CYCLE: COUNT recalcs of R<FIRST>... in DIR, going
# round the first CYCLE returns from FIRST; fails on any failed recalc.
batch() {
  local dir=$1 first=$2 count=$3 cycle=$4 k
  for ((k = 0; k < count; k++)); do
    "$orvika" recalc "$(printf '%s/R%05d.R90' "$dir" $((first + k % cycle)))" >/dev/null ||
      return 1
  done
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# Checks that a recalc succeeds at all before anything is timed.
fill "$work/check" 1
"$orvika" recalc "$work/check/R00001.R90" >/dev/null ||
  { echo "batch_bench: recalc fails on the seed return" >&2; exit 1; }

echo "orvika recalc, $runs in one directory, median of $reps (microseconds per return):"
for n in 250 4000; do
  per=()
  for ((r = 0; r < reps; r++)); do
    fill "$work/dir" "$n"
    t0=$(now)
    batch "$work/dir" 1 "$runs" "$n" || { echo "batch_bench: a recalc failed" >&2; exit 1; }
    t1=$(now)
    per+=($(((t1 - t0) / runs / 1000)))
  done
  printf '  %5d returns in the directory: %6d us\n' "$n" "$(printf '%s\n' "${per[@]}" | median)"
done

echo "four batches of $quarter recalcs in one directory of 250 returns, median of $reps:"
seq_ms=()
par_ms=()
for ((r = 0; r < reps; r++)); do
  fill "$work/dir" 250
  t0=$(now)
  for q in 0 1 2 3; do
    batch "$work/dir" $((1 + q * 62)) "$quarter" 62 || { echo "batch_bench: a recalc failed" >&2; exit 1; }
  done
  t1=$(now)
  seq_ms+=($(((t1 - t0) / 1000000)))

  fill "$work/dir" 250
  pids=()
  t0=$(now)
  for q in 0 1 2 3; do
    batch "$work/dir" $((1 + q * 62)) "$quarter" 62 &
    pids+=($!)
  done
  failed=0
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
  t1=$(now)
  [ "$failed" = 0 ] || { echo "batch_bench: a recalc of the four at once failed" >&2; exit 1; }
  par_ms+=($(((t1 - t0) / 1000000)))
done
s=$(printf '%s\n' "${seq_ms[@]}" | median)
p=$(printf '%s\n' "${par_ms[@]}" | median)
printf '  one after another: %6d ms\n  four at once:      %6d ms (all succeeded)\n' "$s" "$p"
awk -v s="$s" -v p="$p" 'BEGIN { printf "  speed-up:          %6.2fx\n", s / p }'
