#!/usr/bin/env bash
# Counts the bytes the terminal receives for a few keys in the form editor of
# a new return at 80x25: a typed character, Tab, PgDn and PgUp. The program
# runs in a tmux pane whose output is piped to a file; each key's bytes are
# what arrives from the key until the output has been quiet for a while.
#
#   scripts/terminal_bytes.sh build-test/orvika
#
# TERMINAL_BYTES_TERM sets the terminal type the program sees (default
# xterm-256color); TERMINAL_BYTES_DUMP=DIR keeps each key's bytes there.
set -u

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/e2e/lib.sh
source "$here/../tests/e2e/lib.sh"

[ $# -ge 1 ] || { echo "usage: $0 PROGRAM" >&2; exit 2; }
e2e_init "$1"
E2E_TERM=${TERMINAL_BYTES_TERM:-xterm-256color}
dump=${TERMINAL_BYTES_DUMP:-}
[ -z "$dump" ] || mkdir -p "$dump"

pipe="$E2E_DIR/pipe.out"

# size FILE: its length in bytes, 0 when it is not there yet.
size() { if [ -f "$1" ]; then wc -c <"$1" | tr -d ' '; else echo 0; fi; }

# measure NAME KEYS...: the bytes the keys bring, printed as "NAME: N".
measure() {
  local name=$1
  shift
  rm -f "$pipe"
  e2e_tmux pipe-pane -t "$E2E_TARGET" "cat > '$pipe'" || e2e_fail "pipe-pane"
  sleep 0.3
  "$@"
  # Until something has come and nothing more for half a second.
  local tries=$((E2E_TIMEOUT * 10)) last=-1 quiet=0 now
  while [ "$tries" -gt 0 ]; do
    sleep 0.1
    now=$(size "$pipe")
    if [ "$now" -gt 0 ] && [ "$now" = "$last" ]; then
      quiet=$((quiet + 1))
      [ "$quiet" -ge 5 ] && break
    else
      quiet=0
    fi
    last=$now
    tries=$((tries - 1))
  done
  e2e_tmux pipe-pane -t "$E2E_TARGET" || e2e_fail "pipe-pane off"
  [ -z "$dump" ] || cp "$pipe" "$dump/$name.bytes"
  echo "$name: $(size "$pipe") bytes"
}

e2e_start 80 25
e2e_new_return
# The clock's minute ticking over would add its bytes to a key's.
while [ "$(date +%S)" -gt 50 ]; do sleep 1; done
measure "first typed character (the clock drawn too)" e2e_type "J"
measure "typed character" e2e_type "o"
measure "Tab" e2e_keys Tab
measure "PgDn" e2e_keys PgDn
measure "PgUp" e2e_keys PgUp
e2e_quit_unsaved
