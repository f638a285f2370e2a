#!/usr/bin/env bash
# The layering check on small trees of its own: one source file per case, its
# include on line 2, and the exit code and report the check must give.
#
#   bash tests/layers/check_layers_test.sh [scripts/check_layers.sh]
set -u

check="${1:-$(dirname "$0")/../../scripts/check_layers.sh}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0

# expect EXIT FILE INCLUDE-LINE [REPORT]: a tree holding only FILE, whose line 2
# is INCLUDE-LINE; the check must exit with EXIT and print exactly REPORT.
expect() {
  local want_rc="$1" file="$2" include="$3" want_out="${4:-}"
  local tree="$tmp/tree" out rc
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '// one include\n%s\nint x;\n' "$include" >"$tree/$file"
  out="$(bash "$check" "$tree" 2>/dev/null)"
  rc=$?
  if [ "$rc" != "$want_rc" ] || [ "$out" != "$want_out" ]; then
    echo "FAIL: $file with '$include'"
    echo "  want exit $want_rc, report: '$want_out'"
    echo "  got  exit $rc, report: '$out'"
    failures=$((failures + 1))
  fi
}

# Allowed: own folder, any lower folder, generated headers above platform,
# system and outside headers.
expect 0 app/main.cc '#include "editor/form_editor.h"'
expect 0 app/main.cc '#include "platform/dos.h"'
expect 0 editor/form_editor.cc '#include "compute/driver.h"'
expect 0 print/page.cc '#include "returns/return_file.h"'
expect 0 compute/tax.cc '#include "compute/tax.h"'
expect 0 compute/tax.cc '#include "tax.h"'
expect 0 screen/ui.cc '#include "../forms/forms.h"'
expect 0 base/status.h '#include "platform/dos.h"'
expect 0 forms/forms.cc '#include "form_fields.h"'
expect 0 platform/dos.cc '#include <sys/stat.h>'
expect 0 platform/dos.cc '#include <string>'
expect 0 forms/forms.cc '// #include "app/options.h"'

# Tests, fuzz targets, benchmarks, fixtures, tools/ and tests/ are not checked.
expect 0 forms/forms_test.cc '#include "app/options.h"'
expect 0 forms/catalogue_fuzz.cc '#include "app/options.h"'
expect 0 compute/driver_bench.cc '#include "app/program.h"'
expect 0 editor/chain_test_fixture.h '#include "app/program.h"'
expect 0 returns/fixture_forms.h '#include "app/program.h"'
expect 0 app/test_rig.h '#include "tools/formc/compiler.h"'
expect 0 tools/formc/compiler.cc '#include "app/options.h"'
expect 0 tests/e2e/helper.cc '#include "app/options.h"'

# Upward and sideways includes, in every spelling.
expect 1 compute/calc.cc '#include "editor/amount.h"' \
  'compute/calc.cc:2: #include "editor/amount.h" (compute may not include editor)'
expect 1 forms/instance_store.h '#include "app/options.h"' \
  'forms/instance_store.h:2: #include "app/options.h" (forms may not include app)'
expect 1 compute/calc.h '#include "returns/return_file.h"' \
  'compute/calc.h:2: #include "returns/return_file.h" (compute may not include returns)'
expect 1 editor/session.h '#include "print/page.h"' \
  'editor/session.h:2: #include "print/page.h" (editor may not include print)'
expect 1 platform/dos.cc '#include "form_fields.h"' \
  'platform/dos.cc:2: #include "form_fields.h" (generated headers are for the folders above platform)'
expect 1 screen/ui.h '#include "../app/options.h"' \
  'screen/ui.h:2: #include "../app/options.h" (screen may not include app)'
expect 1 screen/ui.h '#include <editor/session.h>' \
  'screen/ui.h:2: #include <editor/session.h> (screen may not include editor)'
expect 1 base/status.h '  #  include "forms/forms.h"' \
  'base/status.h:2: #include "forms/forms.h" (base may not include forms)'

# Every violation is reported, in a stable order, and the good ones are not.
tree="$tmp/many"
mkdir -p "$tree/screen" "$tree/compute"
printf '#include "screen/ui.h"\n#include "app/options.h"\n' >"$tree/screen/ui.cc"
printf '#include "forms/forms.h"\n#include "editor/amount.h"\n' >"$tree/compute/tax.cc"
out="$(bash "$check" "$tree" 2>/dev/null)"
rc=$?
want='screen/ui.cc:2: #include "app/options.h" (screen may not include app)
compute/tax.cc:2: #include "editor/amount.h" (compute may not include editor)'
if [ "$rc" != 1 ] || [ "$out" != "$want" ]; then
  echo "FAIL: two files with one violation each: exit $rc, report:"
  echo "$out"
  failures=$((failures + 1))
fi

bash "$check" "$tmp/no-such-tree" >/dev/null 2>&1
rc=$?
if [ "$rc" != 2 ]; then
  echo "FAIL: a missing tree gives exit $rc, want 2"
  failures=$((failures + 1))
fi

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "PASS"
