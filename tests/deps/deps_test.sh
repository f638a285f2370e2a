#!/usr/bin/env bash
# The install step against stand-ins for dpkg-query, apt-get, sudo and clang++:
# which packages each set asks for, and the clang runtime matching the clang
# that is there or has just been installed.
#
#   bash tests/deps/deps_test.sh [scripts/deps.sh]
set -u

deps="${1:-$(dirname "$0")/../../scripts/deps.sh}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0

# The stand-ins keep the installed packages in $tmp/installed, one a line, log
# every apt-get call to $tmp/apt.log, and give clang++ the version in
# $tmp/clang-version once the clang package is installed.
mkdir "$tmp/bin"
cat >"$tmp/bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
grep -qxF "${!#}" "$STATE/installed" && printf 'install ok installed'
EOF
cat >"$tmp/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "apt-get $*" >>"$STATE/apt.log"
[ "$1" = install ] || exit 0
for p in "$@"; do case "$p" in -*|install) ;; *) echo "$p" >>"$STATE/installed" ;; esac; done
EOF
cat >"$tmp/bin/clang++" <<'EOF'
#!/usr/bin/env bash
grep -qxF clang "$STATE/installed" || exit 127
echo "Debian clang version $(cat "$STATE/clang-version").0.6"
echo "Target: x86_64-pc-linux-gnu"
EOF
cat >"$tmp/bin/sudo" <<'EOF'
#!/usr/bin/env bash
"$@"
EOF
chmod +x "$tmp/bin/"*

# expect NAME SET CLANG-VERSION INSTALLED WANT-LOG: with the packages INSTALLED
# (space-separated) and clang at CLANG-VERSION, "deps.sh SET" must succeed and
# make exactly the apt-get calls of WANT-LOG.
expect() {
  local name="$1" set="$2" version="$3" installed="$4" want="$5" got
  # shellcheck disable=SC2086  # one package a word
  printf '%s\n' $installed >"$tmp/installed"
  echo "$version" >"$tmp/clang-version"
  : >"$tmp/apt.log"
  if ! STATE="$tmp" PATH="$tmp/bin:$PATH" bash "$deps" "$set" >/dev/null 2>"$tmp/err"; then
    echo "FAIL: $name: deps.sh $set failed: $(cat "$tmp/err")"
    failures=$((failures + 1))
    return
  fi
  got="$(sed 's/ -y -qq//; s/ -qq//' "$tmp/apt.log")"
  if [ "$got" != "$want" ]; then
    echo "FAIL: $name"
    echo "  want: $want"
    echo "  got:  $got"
    failures=$((failures + 1))
  fi
}

run="g++ cmake make pkg-config libncurses-dev libhpdf-dev nlohmann-json3-dev"
tests="libgtest-dev libgmock-dev googletest libbenchmark-dev tmux procps poppler-utils clang"

expect "run set on a bare machine" run 14 "" \
  "apt-get update
apt-get install $run"
expect "test set on a bare machine: clang first, then its runtime" test 14 "" \
  "apt-get update
apt-get install $run $tests
apt-get install libclang-rt-14-dev"
expect "the runtime follows the clang that was installed" test 16 "" \
  "apt-get update
apt-get install $run $tests
apt-get install libclang-rt-16-dev"
expect "clang already there, its runtime missing" test 15 "$run $tests libclang-rt-14-dev" \
  "apt-get update
apt-get install libclang-rt-15-dev"
expect "only what is missing" test 14 "$run libgtest-dev tmux clang libclang-rt-14-dev" \
  "apt-get update
apt-get install libgmock-dev googletest libbenchmark-dev procps poppler-utils"
expect "everything there: no apt-get at all" test 14 "$run $tests libclang-rt-14-dev" ""
expect "run set asks nothing of the test packages" run 14 "$run" ""

STATE="$tmp" PATH="$tmp/bin:$PATH" bash "$deps" >/dev/null 2>&1
rc=$?
if [ "$rc" != 2 ]; then
  echo "FAIL: no set named gives exit $rc, want 2"
  failures=$((failures + 1))
fi

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "PASS"
