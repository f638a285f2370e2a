#!/usr/bin/env bash
# Builds the program when needed and runs it. Arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target orvika form_data >/dev/null
exec "$root/build/orvika" "$@"
