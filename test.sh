#!/usr/bin/env bash
# Builds and runs every test: the layering check, then the tests built with
# warnings as errors, again under address and undefined-behaviour sanitizers,
# then a short run of every fuzz target. JOBS sets the parallel jobs (default:
# every core), FUZZ_SECONDS the run of each fuzz target (default 20).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
jobs="${JOBS:-$(nproc)}"

echo "== layering check"
if ! "$root/scripts/check_layers.sh" "$root"; then
  echo "test.sh: a lower folder includes a header of a higher one" >&2
  exit 1
fi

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
# The tests are built here too, so that clang compiles everything with warnings
# as errors.
fuzz="$root/build-fuzz"
CXX=clang++ cmake -S "$root" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIKA_WERROR=ON \
  -DORVIKA_FUZZ=ON -DORVIKA_BENCH=OFF >/dev/null
cmake --build "$fuzz" -j "$jobs"
failed=()
for f in "$fuzz"/*_fuzz; do
  # Only the programs: their corpus-* and crashes-* folders end in _fuzz too.
  [[ -f "$f" && -x "$f" ]] || continue
  name="$(basename "$f")"
  corpus="$fuzz/corpus-$name"
  crashes="$fuzz/crashes-$name"
  log="$fuzz/$name.log"
  mkdir -p "$corpus" "$crashes"
  seeds="$root/tests/fuzz/${name%_fuzz}"
  args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  # The whole output goes to the log; it is shown only when the target fails.
  if "$f" -max_total_time="${FUZZ_SECONDS:-20}" -print_final_stats=1 \
    -artifact_prefix="$crashes/" "${args[@]}" >"$log" 2>&1; then
    echo "-- $name: $(grep -m 1 '^Done ' "$log" || echo "finished")"
  else
    cat "$log"
    echo "test.sh: fuzz target $name FAILED; the input that broke it is in $crashes/" >&2
    failed+=("$name")
  fi
done
if ((${#failed[@]})); then
  echo "test.sh: fuzz targets failed: ${failed[*]}" >&2
  exit 1
fi
echo "all test stages passed"
