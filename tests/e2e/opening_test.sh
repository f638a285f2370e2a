#!/usr/bin/env bash
# Opening screen, main menu, quitting with Q, and the exit screen left behind.
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
e2e_start 80 25

e2e_wait_for "Orvika"
e2e_wait_for "Press any key"
e2e_keys Space
e2e_wait_for "Enter your choice"
e2e_expect_row 25 "F1 Help"

e2e_type "Q"
e2e_keys Enter
e2e_wait_exit 0
e2e_wait_for "THANK YOU for using Orvika"
# At column 27. (The row is not checked: tmux's notice of the ended program
# can scroll the pane by a line.)
e2e_screen | grep -qE "^ {26}THANK YOU for using Orvika" ||
  e2e_fail "exit text not at column 27"
echo "PASS"
