#!/usr/bin/env bash
# Esc followed by a digit stands for a function key; a lone Esc stays Esc.
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
e2e_start 80 25
e2e_wait_for "Press any key"
e2e_keys Space
e2e_wait_for "Enter your choice"

# Esc 1 is F1, the help screen; read as a plain Esc it would quit instead.
e2e_keys Escape 1
e2e_wait_for "Display function key HELP screen"
e2e_keys Space
e2e_wait_for "Enter your choice"

# Esc 0 is F10, which leaves the main menu.
e2e_keys Escape 0
e2e_wait_exit 0

# A lone Esc is delivered after the short wait and also leaves.
e2e_start 80 25
e2e_wait_for "Press any key"
e2e_keys Space
e2e_wait_for "Enter your choice"
e2e_keys Escape
e2e_wait_exit 0
echo "PASS"
