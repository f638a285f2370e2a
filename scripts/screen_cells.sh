#!/usr/bin/env bash
# Shows that two builds draw the same screens cell for cell: each runs in a
# tmux pane at 80x25 through the opening screen, the main menu, the form
# editor of a new return, PgDn and Tab; every screen is captured with its
# escapes and turned into one line per cell (row, column, character,
# foreground, background, attributes), a blank's foreground and bold left
# out since a terminal shows only its background.
#
#   scripts/screen_cells.sh BEFORE-PROGRAM AFTER-PROGRAM
#
# Prints the differences and exits 1 when there are any.
# SCREEN_CELLS_TERM sets the terminal type (default xterm-256color);
# SCREEN_CELLS_KEEP=DIR keeps the cells there.
set -u

here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 2 ] || {
  echo "usage: $0 BEFORE-PROGRAM AFTER-PROGRAM" >&2
  exit 2
}

# cells: the captured screen on stdin as one line per cell.
cells() {
  LC_ALL=C awk '
    function reset() { fg = "d"; bg = "d"; bold = 0; rev = 0; ul = 0; blink = 0 }
    function sgr(list,   p, n, i, v) {
      n = split(list, p, ";")
      if (n == 0) { reset(); return }
      for (i = 1; i <= n; i++) {
        v = p[i] + 0
        if (p[i] == "" || v == 0) reset()
        else if (v == 1) bold = 1
        else if (v == 22) bold = 0
        else if (v == 4) ul = 1
        else if (v == 24) ul = 0
        else if (v == 5) blink = 1
        else if (v == 25) blink = 0
        else if (v == 7) rev = 1
        else if (v == 27) rev = 0
        else if (v >= 30 && v <= 37) fg = v - 30
        else if (v >= 90 && v <= 97) fg = v - 82
        else if (v == 39) fg = "d"
        else if (v >= 40 && v <= 47) bg = v - 40
        else if (v >= 100 && v <= 107) bg = v - 92
        else if (v == 49) bg = "d"
        else if ((v == 38 || v == 48) && p[i + 1] == "5") {
          if (v == 38) fg = p[i + 2] + 0; else bg = p[i + 2] + 0
          i += 2
        }
      }
    }
    function put(ch) {
      col++
      if (ch == " ") print NR, col, "blank", "-", bg, "-", rev, "-", "-"
      else print NR, col, ch, fg, bg, bold, rev, ul, blink
    }
    BEGIN { reset() }
    {
      col = 0
      line = $0
      while (length(line) > 0) {
        c = substr(line, 1, 1)
        if (c == "\033" && substr(line, 2, 1) == "[") {
          rest = substr(line, 3)
          match(rest, /^[0-9;]*/)
          params = substr(rest, 1, RLENGTH)
          final = substr(rest, RLENGTH + 1, 1)
          if (final == "m") sgr(params)
          line = substr(rest, RLENGTH + 2)
          continue
        }
        if (c == "\033") { line = substr(line, 3); continue }
        # A character is its first byte and the continuation bytes after it.
        n = 1
        while (n < length(line) && substr(line, n + 1, 1) >= "\200" && substr(line, n + 1, 1) < "\300") n++
        put(substr(line, 1, n))
        line = substr(line, n + 1)
      }
    }'
}

# screens PROGRAM DIR: the five screens of PROGRAM as cells, DIR/NAME.cells.
screens() (
  # shellcheck source=../tests/e2e/lib.sh
  source "$here/../tests/e2e/lib.sh"
  e2e_init "$1"
  E2E_TERM=${SCREEN_CELLS_TERM:-xterm-256color}
  local out=$2
  mkdir -p "$out"
  capture() {
    sleep 0.5
    e2e_tmux capture-pane -e -p -N -t "$E2E_TARGET" | cells >"$out/$1.cells"
  }
  e2e_start 80 25
  e2e_wait_for "Press any key"
  capture opening
  e2e_keys Space
  e2e_wait_for "Enter your choice"
  capture main-menu
  e2e_type "1"
  e2e_keys Enter
  e2e_wait_for "Your first name and initial"
  capture editor-page
  e2e_keys PgDn
  e2e_wait_for "Filing status"
  capture after-pgdn
  e2e_keys Tab
  capture after-tab
  e2e_quit_unsaved
)

work=$(mktemp -d "${TMPDIR:-/tmp}/screen-cells.XXXXXX")
if [ -n "${SCREEN_CELLS_KEEP:-}" ]; then
  mkdir -p "$SCREEN_CELLS_KEEP"
  work=$SCREEN_CELLS_KEEP
else
  trap 'rm -rf "$work"' EXIT
fi
screens "$1" "$work/before" || exit 2
screens "$2" "$work/after" || exit 2
status=0
for s in opening main-menu editor-page after-pgdn after-tab; do
  if diff "$work/before/$s.cells" "$work/after/$s.cells" >"$work/$s.diff"; then
    echo "$s: $(wc -l <"$work/after/$s.cells" | tr -d ' ') cells, the same"
  else
    echo "$s: differs"
    head -20 "$work/$s.diff"
    status=1
  fi
done
exit $status
