#!/usr/bin/env bash
# The terminal closed under a return with changes (its tmux pane killed), or
# a termination signal: the program ends, with the hang-up signal ignored
# too, keeps the return in the recovery file, writes the options and removes
# the work file; the next start recovers it.
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

# The same program with the hang-up signal ignored, as nohup starts it.
printf '#!/bin/sh\ntrap "" HUP\nexec ./orvika "$@"\n' > "$E2E_DIR/hup_ignored.sh"
chmod +x "$E2E_DIR/hup_ignored.sh"

for how in "./orvika kill-pane" "./hup_ignored.sh kill-pane" "./orvika TERM"; do
  command=${how% *}
  E2E_PROGRAM=$command
  rm -f "$E2E_DIR"/*.R90 "$E2E_DIR"/*.NAM
  e2e_start 80 25
  e2e_new_return
  e2e_type "ALICE"
  e2e_keys Tab
  e2e_keys F2
  e2e_wait_for "Save the Tax Return"
  e2e_keys Tab
  e2e_type "SMITH"
  e2e_keys Tab
  e2e_type "KEPT RETURN"
  e2e_keys F2
  e2e_wait_for "Your first name and initial"
  e2e_type "WALKER"
  e2e_keys Tab
  e2e_wait_for "WALKER"
  [ -f "$E2E_DIR/TEMP!.S90" ] || e2e_fail "no work file while editing ($how)"

  pane_pid=$(e2e_tmux display -p -t "$E2E_TARGET" '#{pane_pid}')
  pid=$(pgrep -P "$pane_pid" -x orvika) || e2e_fail "no program under the pane ($how)"
  if [ "${how#* }" = TERM ]; then
    kill -TERM "$pid"
    e2e_wait_exit 1
  else
    e2e_tmux kill-pane -t "$E2E_TARGET"
  fi
  tries=$((E2E_TIMEOUT * 10))
  while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    echo "FAIL: the program outlived its terminal ($how)" >&2
    exit 1
  fi
  [ -f "$E2E_DIR/RECOVER!.R90" ] || { echo "FAIL: no recovery file ($how)" >&2; exit 1; }
  [ ! -e "$E2E_DIR/TEMP!.S90" ] || { echo "FAIL: the work file is left ($how)" >&2; exit 1; }
  [ -f "$E2E_DIR/ZEPTA.OPT" ] || { echo "FAIL: the options were not written ($how)" >&2; exit 1; }

  E2E_PROGRAM=./orvika
  e2e_start 80 25
  e2e_wait_for "Press any key"
  e2e_keys Space
  e2e_wait_for ") was not saved. Recover it? (Y/N)"
  e2e_screen | grep -q "A return (SMITH, " || e2e_fail "the question does not name the return ($how)"
  e2e_type "Y"
  e2e_wait_for "WALKER"
  e2e_screen | grep -q "ALICE" || e2e_fail "first name not recovered ($how)"
  [ ! -e "$E2E_DIR/RECOVER!.R90" ] || e2e_fail "recovery file left after recovering ($how)"
  # Its own name: the save screen offers it.
  e2e_keys F2
  e2e_wait_for "Save the Tax Return"
  e2e_wait_for "SMITH"
  e2e_wait_for "KEPT RETURN"
  e2e_keys Escape
  e2e_wait_for "Your first name and initial"
  e2e_quit_unsaved
done
echo "PASS"
