# Helpers for end-to-end tests of the real program in a private tmux server.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$1"              # the program; copied with its data files
#   e2e_start 80 25 [ARGS...]  # run it in a pane of that size, under the TERM
#                              # tmux sets (E2E_TERM=NAME for another)
#   e2e_wait_for "Press any key"
#   e2e_keys Enter             # tmux key names;  e2e_type "text" for literal text
#   e2e_wait_exit 0
#   e2e_new_return, e2e_quit_unsaved  # the usual way into and out of the editor
#
# Every wait is a bounded poll of the pane; cleanup runs on every exit path.

set -u

# Generous: a loaded machine (tests in parallel, sanitizers) can be slow to draw,
# and slow to pass the two keys of Esc and a digit (hence the longer ESCDELAY).
E2E_TIMEOUT=${E2E_TIMEOUT:-30}
E2E_SOCKET="orvika-e2e-$$-${RANDOM}"
E2E_DIR=""
E2E_TARGET="e2e:0.0"

e2e_cleanup() {
  tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1 || true
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$E2E_SOCKET"
  if [ -n "$E2E_DIR" ]; then rm -rf "$E2E_DIR"; fi
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

e2e_tmux() { LC_ALL=C.UTF-8 tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

e2e_screen() { e2e_tmux capture-pane -p -t "$E2E_TARGET" 2>/dev/null; }

e2e_fail() {
  echo "FAIL: $*" >&2
  echo "---- screen ----" >&2
  e2e_screen | cat -n >&2 || true
  echo "----------------" >&2
  exit 1
}

# e2e_init PROGRAM: a fresh program directory with the program and the data
# files that were built next to it, so nothing it writes lands in the build.
e2e_init() {
  local program=${1:-}
  [ -n "$program" ] && [ -x "$program" ] || { echo "FAIL: no program given ($program)" >&2; exit 1; }
  command -v tmux >/dev/null || { echo "FAIL: tmux is not installed" >&2; exit 1; }
  E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/orvika-e2e.XXXXXX")
  cp "$program" "$E2E_DIR/orvika"
  local f
  for f in "$(dirname "$program")"/*.S90 "$(dirname "$program")"/*.P90; do
    if [ -f "$f" ]; then cp "$f" "$E2E_DIR/"; fi
  done
}

# e2e_start COLS ROWS [ARGS...]: runs the program; its exit code goes to exit.txt.
# E2E_PROGRAM runs another program than the copy (an installed one), and
# E2E_ENV holds further arguments of env for it (-u NAME first, then NAME=VALUE).
# The pane stays after the program ends, showing what it left on the terminal.
e2e_start() {
  local cols=$1 rows=$2
  shift 2
  local args="" a
  for a in "$@"; do args="$args '$a'"; done
  # A second run in the same script starts from a fresh server.
  e2e_tmux kill-server >/dev/null 2>&1 || true
  rm -f "$E2E_DIR/exit.txt"
  e2e_tmux start-server \; \
    set -g status off \; set -g remain-on-exit on \; set -g history-limit 0 \; \
    new-session -d -s e2e -x "$cols" -y "$rows" -c "$E2E_DIR" \
    "env ${E2E_ENV:-} ${E2E_TERM:+TERM=$E2E_TERM} LANG=C.UTF-8 LC_ALL=C.UTF-8 ESCDELAY=${E2E_ESCDELAY:-1000} sh -c '${E2E_PROGRAM:-./orvika}$args; echo EXIT=\$? > exit.txt'" \
    || e2e_fail "tmux did not start"
  local size
  size=$(e2e_tmux display -p -t "$E2E_TARGET" '#{pane_width}x#{pane_height}')
  [ "$size" = "${cols}x${rows}" ] || e2e_fail "pane is $size, wanted ${cols}x${rows}"
}

# e2e_resize COLS ROWS
e2e_resize() { e2e_tmux resize-window -t e2e -x "$1" -y "$2" || e2e_fail "cannot resize"; }

e2e_keys() { e2e_tmux send-keys -t "$E2E_TARGET" "$@"; }
e2e_type() { e2e_tmux send-keys -t "$E2E_TARGET" -l "$1"; }

# e2e_wait_for TEXT [SECONDS]: until the pane shows TEXT (a fixed string).
e2e_wait_for() {
  local text=$1 limit=${2:-$E2E_TIMEOUT}
  local tries=$((limit * 10))
  while [ "$tries" -gt 0 ]; do
    if e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
    tries=$((tries - 1))
  done
  e2e_fail "no \"$text\" on the screen within ${limit}s"
}

# e2e_cursor: where the pane's cursor stands, "x,y".
e2e_cursor() { e2e_tmux display -p -t "$E2E_TARGET" '#{cursor_x},#{cursor_y}'; }

# e2e_wait_cursor_leaves POS: until the cursor stands elsewhere than POS, as
# it does once a key that moves on has been taken.
e2e_wait_cursor_leaves() {
  local tries=$((E2E_TIMEOUT * 10))
  while [ "$tries" -gt 0 ]; do
    [ "$(e2e_cursor)" != "$1" ] && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  e2e_fail "the cursor stayed at $1 for ${E2E_TIMEOUT}s"
}

# e2e_row N: row N of the pane (1-based), as shown.
e2e_row() { e2e_screen | sed -n "${1}p"; }

# e2e_expect_row N TEXT: row N starts with TEXT.
e2e_expect_row() {
  local row
  row=$(e2e_row "$1")
  case "$row" in
    "$2"*) ;;
    *) e2e_fail "row $1 is \"$row\", expected it to start with \"$2\"" ;;
  esac
}

# e2e_wait_exit CODE [SECONDS]: the program ends with that exit code.
e2e_wait_exit() {
  local want=$1 limit=${2:-$E2E_TIMEOUT}
  local tries=$((limit * 10))
  while [ "$tries" -gt 0 ] && [ ! -s "$E2E_DIR/exit.txt" ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  [ -s "$E2E_DIR/exit.txt" ] || e2e_fail "program still running after ${limit}s"
  local got
  got=$(cat "$E2E_DIR/exit.txt")
  [ "$got" = "EXIT=$want" ] || e2e_fail "program ended with $got, expected EXIT=$want"
}

# e2e_new_return: from the opening screen to the editor on a new return.
e2e_new_return() {
  e2e_wait_for "Press any key"
  e2e_keys Space
  e2e_wait_for "Enter your choice"
  e2e_type "1"
  e2e_keys Enter
  e2e_wait_for "Your first name and initial"
}

# e2e_save_as NAME: from the editor, F2 and the save screen, to the note that
# the return was saved under NAME.
e2e_save_as() {
  e2e_keys F2
  e2e_wait_for "Save the Tax Return"
  e2e_keys Tab
  e2e_type "$1"
  e2e_keys F2
  e2e_wait_for "Saved as $1"
}

# e2e_quit_unsaved: from the editor, leaving without saving, to the end of
# the program.
e2e_quit_unsaved() {
  e2e_keys F10
  e2e_wait_for "OK to quit"
  e2e_type "Y"
  e2e_wait_for "Enter your choice"
  e2e_type "Q"
  e2e_keys Enter
  e2e_wait_exit 0
}
