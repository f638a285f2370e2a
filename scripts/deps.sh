#!/usr/bin/env bash
# Installs on Debian what is missing for one of the two commands:
#   scripts/deps.sh run    compiler, cmake, ncursesw, libharu (PDF), nlohmann-json:
#                          the program and its data files
#   scripts/deps.sh test   those and GoogleTest, GoogleMock, Google Benchmark, tmux,
#                          procps (the end-to-end tests find the program with pgrep),
#                          poppler-utils (the PDF tests read the PDF back), clang
#                          and the clang runtime (sanitizers, libFuzzer)
# Through sudo when not root.
set -euo pipefail

run_pkgs=(g++ cmake make pkg-config libncurses-dev libhpdf-dev nlohmann-json3-dev)
test_pkgs=(libgtest-dev libgmock-dev googletest libbenchmark-dev tmux procps poppler-utils clang)

case "${1:-}" in
  run) pkgs=("${run_pkgs[@]}") ;;
  test) pkgs=("${run_pkgs[@]}" "${test_pkgs[@]}") ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "deps.sh: not a Debian system; install these by hand: ${pkgs[*]}" >&2
  exit 0
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

updated=""
install_missing() {
  local missing=() p sudo=""
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "deps.sh: not root and no sudo; install these as root: ${missing[*]}" >&2
      exit 1
    fi
    sudo="sudo"
  fi
  if [ -z "$updated" ]; then
    $sudo apt-get update -qq
    updated=1
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

install_missing "${pkgs[@]}"
[ "$1" = test ] || exit 0

# The sanitizer and libFuzzer runtime must match the clang that builds the fuzz
# targets, so its version is read from clang itself, now that it is there.
major="$(clang++ --version 2>/dev/null | sed -nE 's/.*clang version ([0-9]+)\..*/\1/p' | head -n 1)"
if [ -z "$major" ]; then
  echo "deps.sh: cannot read the version of clang++ (clang++ --version)" >&2
  exit 1
fi
install_missing "libclang-rt-$major-dev"
