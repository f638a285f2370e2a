#!/usr/bin/env bash
# cmake --install into a scratch prefix; the installed program, started from
# there with HOME in a scratch directory, sets up its directory of its own
# (~/.local/share/orvika) from the installed data files, and a new return
# saved on the screen lands in it. The command line of the installed program
# finds it there too.
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
build=$(cd "$(dirname "$1")" && pwd)
prefix="$E2E_DIR/prefix"
home="$E2E_DIR/home"
user="$home/.local/share/orvika"

cmake --install "$build" --prefix "$prefix" >"$E2E_DIR/install.log" 2>&1 ||
  { cat "$E2E_DIR/install.log" >&2; e2e_fail "cmake --install failed"; }
[ -x "$prefix/bin/orvika" ] || e2e_fail "no bin/orvika in the prefix"
for f in FORMS.S90 SCREENS.S90 ZEPTA.S90 1040.P90; do
  [ -f "$prefix/share/orvika/$f" ] || e2e_fail "no share/orvika/$f in the prefix"
done
mkdir -p "$home"
# Nothing may be written into the installation (root could, so it is listed).
chmod -R a-w "$prefix"
installed=$(find "$prefix" -printf '%p %s %T@\n' | sort)

E2E_PROGRAM="$prefix/bin/orvika" E2E_ENV="-u XDG_DATA_HOME -u ORVIKA_HOME HOME=$home" e2e_start 80 25
e2e_wait_for "Press any key"
for f in FORMS.S90 SCREENS.S90 ZEPTA.S90 1040.P90; do
  cmp -s "$prefix/share/orvika/$f" "$user/$f" || e2e_fail "$f was not set up in $user"
done
e2e_keys Space
e2e_wait_for "Enter your choice"
e2e_type "1"
e2e_keys Enter
e2e_wait_for "Your first name and initial"
e2e_type "INSTALLED"
e2e_keys F2
e2e_wait_for "Save the Tax Return"
e2e_keys Tab
e2e_type "SETUP"
e2e_keys F2
e2e_wait_for "Your first name and initial"
e2e_keys F10
e2e_wait_for "Enter your choice"
e2e_type "Q"
e2e_keys Enter
e2e_wait_exit 0

[ -f "$user/SETUP.R90" ] || e2e_fail "no SETUP.R90 in $user: $(ls "$user")"
[ -f "$user/ZEPTA.OPT" ] || e2e_fail "no ZEPTA.OPT in $user"
[ ! -e "$user/TEMP!.S90" ] || e2e_fail "the work file was left in $user"
[ "$(find "$prefix" -printf '%p %s %T@\n' | sort)" = "$installed" ] ||
  e2e_fail "the program wrote into its installation"

# From the PATH, without the screen.
shown=$(env -u XDG_DATA_HOME -u ORVIKA_HOME HOME="$home" PATH="$prefix/bin:$PATH" \
  orvika show "$user/SETUP.R90") || e2e_fail "orvika show failed"
grep -q "INSTALLED" <<<"$shown" || e2e_fail "orvika show did not list the name: $shown"
chmod -R u+w "$prefix"
echo "PASS"
