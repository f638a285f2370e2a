#!/usr/bin/env bash
# On a terminal too, a misspelled command word never starts the screen: it
# is refused with exit code 2 and the usage.
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

for word in shwo SHOW; do
  e2e_start 80 25 "$word" FILE.R90
  e2e_wait_exit 2
  e2e_wait_for "Usage: orvika [CHOICE]"
  e2e_wait_for "Try 'orvika --help' for more."
  if e2e_screen | grep -qF "Press any key"; then e2e_fail "the screen started for '$word'"; fi
done

# The reason, kept apart from the pane (tmux can scroll its first line away
# when the program ends).
E2E_PROGRAM="./orvika 2>err.txt" e2e_start 80 25 shwo FILE.R90
e2e_wait_exit 2
grep -qxF "orvika: unknown command 'shwo' (show, recalc, print, check, why; a menu choice is one digit or Q)" \
  "$E2E_DIR/err.txt" || e2e_fail "no reason in: $(cat "$E2E_DIR/err.txt")"
echo "PASS"
