#!/usr/bin/env bash
# On 24 rows the title row and the key bar still show; too small a window
# shows a notice until it grows again.
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
e2e_start 80 24
e2e_wait_for "Press any key"
e2e_keys Space
e2e_wait_for "Enter your choice"
[ -n "$(e2e_row 1 | tr -d ' ')" ] || e2e_fail "row 1 (the title row) is blank"
e2e_expect_row 24 "F1 Help"

e2e_resize 60 20
e2e_wait_for "Need 80x24 or more, have 60x20"
if e2e_screen | grep -qF "Enter your choice"; then e2e_fail "menu still shown at 60x20"; fi

e2e_resize 80 25
e2e_wait_for "Enter your choice"
e2e_expect_row 25 "F1 Help"
e2e_type "Q"
e2e_keys Enter
e2e_wait_exit 0
echo "PASS"
