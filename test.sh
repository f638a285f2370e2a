#!/usr/bin/env bash
# Builds and runs every test: the tests built with warnings as errors, again
# under address and undefined-behaviour sanitizers, then a short run of every
# fuzz target. JOBS sets the parallel jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
jobs="${JOBS:-$(nproc)}"

"$root/scripts/deps.sh" test

echo "== build and test (warnings as errors)"
cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIKA_WERROR=ON \
  -DORVIKA_TESTS=ON >/dev/null
cmake --build "$root/build-test" -j "$jobs"
ctest --test-dir "$root/build-test" -j "$jobs" --output-on-failure

echo "== sanitizers (address, undefined)"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DORVIKA_WERROR=ON \
  -DORVIKA_TESTS=ON -DORVIKA_SANITIZE=ON -DORVIKA_BENCH=OFF >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" -j "$jobs" --output-on-failure

echo "== fuzz targets (short runs)"
CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVIKA_FUZZ=ON -DORVIKA_BENCH=OFF >/dev/null
cmake --build "$root/build-fuzz" -j "$jobs"
for f in "$root"/build-fuzz/*_fuzz; do
  [ -x "$f" ] || continue
  name="$(basename "$f")"
  corpus="$root/build-fuzz/corpus-$name"
  mkdir -p "$corpus"
  seeds="$root/tests/fuzz/${name%_fuzz}"
  args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  echo "-- $name"
  "$f" -max_total_time="${FUZZ_SECONDS:-20}" -print_final_stats=1 "${args[@]}" 2>&1 | tail -n 3
done
echo "all test stages passed"
