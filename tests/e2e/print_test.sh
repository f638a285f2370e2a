#!/usr/bin/env bash
# A return typed on Form 1040, F7, the print options, F2: the printer port's
# file destination holds the printed Form 1040.
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
export ORVIKA_LPT1="file:$E2E_DIR/lpt1.prn"
e2e_start 80 25

e2e_new_return
e2e_type "ALICE"
e2e_keys Tab
e2e_type "WALKER"
e2e_keys Tab
e2e_type "123-45-6789"
e2e_keys Tab
e2e_keys F7
e2e_wait_for "Print Options"
e2e_keys F2
# Back in the editor once the run has ended.
e2e_wait_for "Your first name and initial"
out="$E2E_DIR/lpt1.prn"
tries=50
while [ "$tries" -gt 0 ] && ! grep -qF "U.S. Individual Income Tax Return" "$out" 2>/dev/null; do
  sleep 0.1
  tries=$((tries - 1))
done
grep -qF "U.S. Individual Income Tax Return" "$out" || e2e_fail "no Form 1040 in $out"
grep -qF "ALICE WALKER" "$out" || e2e_fail "no name on the printed form"
grep -qF "123-45-6789" "$out" || e2e_fail "no social security number on the printed form"
[ "$(tr -cd '\f' < "$out" | wc -c)" -eq 2 ] || e2e_fail "not two pages"
echo "PASS"
