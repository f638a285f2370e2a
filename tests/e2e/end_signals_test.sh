#!/usr/bin/env bash
# Each termination signal (INT, QUIT, TERM, HUP) ends the program with status
# 1: a return changed since it was loaded is kept in the recovery file, one
# loaded and left as it was is not. Hang-ups sent again and again while it
# ends do not kill it. A signal while a print waits on a command that never
# finishes ends the program at once, not at the printer's time-out.
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

# The program's process under the pane's shell.
program_pid() {
  local pane_pid
  pane_pid=$(e2e_tmux display -p -t "$E2E_TARGET" '#{pane_pid}')
  pgrep -P "$pane_pid" -x orvika || e2e_fail "no program under the pane"
}

# A saved return to load.
e2e_start 80 25
e2e_new_return
e2e_type "ALICE"
e2e_keys Tab
e2e_save_as "SMITH"
e2e_keys F10
e2e_wait_for "Enter your choice"
e2e_type "Q"
e2e_keys Enter
e2e_wait_exit 0

for sig in INT QUIT TERM HUP; do
  for what in changed untouched; do
    rm -f "$E2E_DIR"/RECOVER!.*
    e2e_start 80 25
    e2e_wait_for "Press any key"
    e2e_keys Space
    e2e_wait_for "Enter your choice"
    e2e_type "2"
    e2e_keys Enter
    e2e_wait_for "SMITH"
    e2e_type "Y"
    e2e_keys F2
    e2e_wait_for "ALICE"
    if [ "$what" = changed ]; then
      e2e_type "WALKER"
      e2e_wait_for "WALKER"
      # The entry counts once Tab has stored it and moved on.
      at=$(e2e_cursor)
      e2e_keys Tab
      e2e_wait_cursor_leaves "$at"
    fi
    pid=$(program_pid)
    kill -"$sig" "$pid"
    if [ "$sig" = HUP ]; then
      # A terminal window that closes may hang up more than once.
      while kill -HUP "$pid" 2>/dev/null; do sleep 0.005; done
    fi
    e2e_wait_exit 1
    if [ "$what" = changed ]; then
      [ -f "$E2E_DIR/RECOVER!.R90" ] || e2e_fail "no recovery file after $sig ($what)"
    else
      [ ! -e "$E2E_DIR/RECOVER!.R90" ] || e2e_fail "a recovery file after $sig ($what)"
    fi
    [ ! -e "$E2E_DIR/TEMP!.S90" ] || e2e_fail "the work file is left after $sig ($what)"
  done
done

# A print to a command that takes its input and never ends: the run waits for
# it, up to 10 seconds, when the signal comes.
export ORVIKA_LPT1="command:sleep 600"
e2e_start 80 25
e2e_new_return
e2e_keys F7
e2e_wait_for "Print Options"
e2e_keys F2
e2e_wait_for "Printing page"
sleep 0.5
kill -TERM "$(program_pid)"
e2e_wait_exit 1 5
echo "PASS"
