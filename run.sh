#!/usr/bin/env bash
# Builds the program and its data files when needed and runs it; nothing of
# the tests is installed or built. Arguments go to the program. JOBS sets the
# parallel build jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/deps.sh" run
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIKA_TESTS=OFF \
  -DORVIKA_BENCH=OFF >/dev/null
cmake --build "$root/build" -j "${JOBS:-$(nproc)}" --target orvika form_data >/dev/null
exec "$root/build/orvika" "$@"
