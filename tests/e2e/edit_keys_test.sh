#!/usr/bin/env bash
# Home, End, Insert and Delete in the form editor, under the TERM that tmux
# sets and under TERM=xterm-256color, whose description names other Home and
# End sequences than the ones tmux sends.
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

cursor() { e2e_tmux display -p -t "$E2E_TARGET" '#{cursor_x},#{cursor_y}'; }

# wait_cursor POS WHAT: until the cursor stands at POS ("x,y").
wait_cursor() {
  local tries=$((E2E_TIMEOUT * 10))
  while [ "$tries" -gt 0 ]; do
    [ "$(cursor)" = "$1" ] && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  e2e_fail "cursor at $(cursor), expected $1 ($2)"
}

for term in "" xterm-256color; do
  E2E_TERM=$term
  e2e_start 80 25
  e2e_new_return
  first=$(cursor)
  e2e_type "ALICE"
  e2e_keys Tab
  e2e_type "WALKER"

  e2e_keys End
  sleep 0.5
  [ "$(cursor)" != "$first" ] || e2e_fail "End did not leave the first line (TERM=${term:-tmux's})"
  e2e_keys Home
  wait_cursor "$first" "Home, TERM=${term:-tmux's}"
  e2e_screen | grep -q "OK to quit" && e2e_fail "Home read as Esc (TERM=${term:-tmux's})"

  e2e_keys IC
  e2e_wait_for "INS"
  e2e_keys DC
  e2e_wait_for "LICE"
  e2e_screen | grep -q "ALICE" && e2e_fail "Delete did not delete (TERM=${term:-tmux's})"

  e2e_quit_unsaved
done
echo "PASS"
