#!/usr/bin/env bash
# An ordinary user, whom file modes bind (run as root, the test becomes the
# user nobody through setpriv: root is refused nothing). The data files and
# the options stand read-only in a program directory the user cannot write
# (ORVIKA_HOME on a read-only share); the returns and the work file are on
# drive D:. The program starts and the command line reads a return; a
# read-only return is saved over neither by F2 nor by recalc; a data file
# or an options file the user may not read is named or told, and kept.
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

AS_USER=""
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null ||
    e2e_fail "setpriv (util-linux) is needed to run the program as an ordinary user"
  AS_USER="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
SHARE=$E2E_DIR/share
WORK=$E2E_DIR/work
OWN=$E2E_DIR/own
mkdir -p "$SHARE" "$WORK" "$OWN"
cp "$E2E_DIR"/*.S90 "$E2E_DIR"/*.P90 "$SHARE"/
cp "$E2E_DIR"/*.S90 "$E2E_DIR"/*.P90 "$OWN"/
printf 'BD:\\\r\nCD:\\\r\n' > "$SHARE/ZEPTA.OPT"
chmod 0444 "$SHARE"/*
chmod 0555 "$SHARE"
chmod 0755 "$E2E_DIR"
if [ -n "$AS_USER" ]; then chown -R 65534:65534 "$WORK" "$OWN"; fi
# The modes taken away are given back, so that the tree can be removed.
trap 'chmod -R u+rw "$E2E_DIR" 2>/dev/null; e2e_cleanup' EXIT

# orvika_as_user ARGS...: the program as the user, on the read-only share.
orvika_as_user() {
  env ORVIKA_HOME="$SHARE" ORVIKA_DRIVE_D="$WORK" $AS_USER "$E2E_DIR/orvika" "$@"
}

# The program starts, and a new return is saved on D:.
E2E_ENV="ORVIKA_HOME=$SHARE ORVIKA_DRIVE_D=$WORK"
E2E_PROGRAM="$AS_USER ./orvika"
e2e_start 80 25
e2e_new_return
e2e_type "ALICE"
e2e_keys Tab
e2e_save_as "ALICE"
[ -f "$WORK/ALICE.R90" ] || e2e_fail "no ALICE.R90 on D: after the save"

# Made read-only, it is not saved over: the disk message, every file kept.
chmod 0444 "$WORK/ALICE.R90"
cp "$WORK/ALICE.R90" "$E2E_DIR/alice.before"
e2e_wait_for "Your first name and initial"
e2e_type "WALKER"
e2e_keys Tab
e2e_keys F2
e2e_wait_for "Save the Tax Return"
e2e_keys F2
e2e_wait_for "Disk drive error"
cmp -s "$WORK/ALICE.R90" "$E2E_DIR/alice.before" || e2e_fail "the read-only ALICE.R90 was replaced"
[ ! -e "$WORK/ALICE.BAK" ] && [ ! -e "$WORK/ALICE.\$\$\$" ] || e2e_fail "a save left files on D:"
e2e_keys Escape
e2e_wait_for "Your first name and initial"
e2e_quit_unsaved

# The command line reads it; recalc does not replace it.
out=$(orvika_as_user show "$WORK/ALICE.R90" 2>&1) || e2e_fail "show failed: $out"
case "$out" in *ALICE*) ;; *) e2e_fail "show did not list the return: $out" ;; esac
if out=$(orvika_as_user recalc "$WORK/ALICE.R90" 2>&1); then
  e2e_fail "recalc of a read-only return succeeded: $out"
fi
case "$out" in
  *"Disk drive error"*"Permission denied"*) ;;
  *) e2e_fail "recalc did not give the disk message and its cause: $out" ;;
esac
cmp -s "$WORK/ALICE.R90" "$E2E_DIR/alice.before" || e2e_fail "recalc replaced the read-only return"
[ ! -e "$WORK/ALICE.BAK" ] || e2e_fail "recalc left ALICE.BAK"

# A data file the user may not read is named with the cause, not as missing.
chmod 0000 "$E2E_DIR/ZEPTA.S90"
if out=$($AS_USER "$E2E_DIR/orvika" show "$WORK/ALICE.R90" 2>&1); then
  e2e_fail "show ran without ZEPTA.S90: $out"
fi
[ "$out" = "orvika: ZEPTA.S90: Permission denied" ] || e2e_fail "unreadable ZEPTA.S90 gave: $out"
chmod 0644 "$E2E_DIR/ZEPTA.S90"

# An options file the user may not read: said at the start, and kept.
printf 'LPAT PREPARER\r\n' > "$OWN/ZEPTA.OPT"
chmod 0000 "$OWN/ZEPTA.OPT"
E2E_ENV="ORVIKA_HOME=$OWN"
e2e_start 80 25
e2e_wait_for "Press any key"
e2e_wait_for "Disk drive error"
e2e_keys Space
e2e_wait_for "Enter your choice"
e2e_type "Q"
e2e_keys Enter
e2e_wait_exit 0
chmod 0644 "$OWN/ZEPTA.OPT"
[ "$(cat "$OWN/ZEPTA.OPT")" = "$(printf 'LPAT PREPARER\r')" ] ||
  e2e_fail "the unreadable ZEPTA.OPT was written over"
echo "PASS"
