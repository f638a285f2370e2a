#!/usr/bin/env bash
# A new return with a few lines, saved with F2, the program left and started
# again, the return loaded back: the lines show their values.
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
e2e_start 80 25

e2e_new_return
e2e_type "ALICE"
e2e_keys Tab
e2e_type "WALKER"
e2e_keys Tab
e2e_keys F2
e2e_wait_for "Save the Tax Return"
e2e_keys Tab
e2e_type "ALICE"
e2e_keys Tab
e2e_type "E2E TEST RETURN"
e2e_keys F2
e2e_wait_for "Saved as ALICE"
e2e_wait_for "Your first name and initial"
[ -f "$E2E_DIR/ALICE.R90" ] || e2e_fail "no ALICE.R90 after the save"
# Saved in this activation: F10 leaves without the quit question.
e2e_keys F10
e2e_wait_for "Enter your choice"
e2e_type "Q"
e2e_keys Enter
e2e_wait_exit 0

e2e_start 80 25
e2e_wait_for "Press any key"
e2e_keys Space
e2e_wait_for "Enter your choice"
e2e_type "2"
e2e_keys Enter
e2e_wait_for "ALICE"
e2e_type "Y"
e2e_keys F2
e2e_wait_for "Your first name and initial"
e2e_wait_for "WALKER"
e2e_screen | grep -q "ALICE" || e2e_fail "first name not loaded"
# Quit the return, start a load and leave the picker: no return is left in
# memory to continue with.
e2e_keys F10
e2e_type "y"
e2e_wait_for "Enter your choice"
e2e_type "2"
e2e_keys Enter
e2e_wait_for "ALICE"
e2e_keys Escape
e2e_wait_for "Enter your choice"
e2e_type "5"
e2e_keys Enter
e2e_wait_for "Must first load a tax return into memory"
echo "PASS"
