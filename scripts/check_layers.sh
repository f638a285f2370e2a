#!/usr/bin/env bash
# Reports includes that run up the layers. Lowest first: platform, base, forms,
# screen, then compute and returns beside each other, then review, then editor
# and print beside each other, then app. A folder includes its own headers and those of
# lower folders; folders on one level do not include each other. The generated
# headers (no folder) may be included by everything above platform. Tests, fuzz
# targets, benchmarks and their fixtures are not checked; neither are tools/
# and tests/.
#
#   scripts/check_layers.sh [ROOT]    ROOT defaults to this repository
#
# Prints one "file:line: #include ..." line per violation and exits 1 when there
# is any, 0 when there is none, 2 when ROOT is not a directory.
set -euo pipefail

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
if [ ! -d "$root" ]; then
  echo "check_layers: no such directory: $root" >&2
  exit 2
fi

folders=(platform base forms screen compute returns review editor print app)
declare -A level=([platform]=0 [base]=1 [forms]=2 [screen]=3 [compute]=4 [returns]=4
  [review]=5 [editor]=6 [print]=6 [app]=7)
declare -A generated=([form_fields.h]=1)
generated_from=1  # the lowest level that may include a generated header

# Resolves "." and ".." in a relative path ("compute/../editor/x.h" -> "editor/x.h").
normalize() {
  local IFS=/ part out=()
  for part in $1; do
    case "$part" in
      "" | .) ;;
      ..) ((${#out[@]})) && unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  echo "${out[*]}"
}

is_test_file() {
  case "$1" in
    *_test.cc | *_fuzz.cc | *_bench.cc | *fixture* | test_*) return 0 ;;
  esac
  return 1
}

violations=0
cd "$root"
for folder in "${folders[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r -d '' file; do
    is_test_file "$(basename "$file")" && continue
    while IFS= read -r hit; do
      lineno="${hit%%:*}"
      line="${hit#*:}"
      [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\">]+)([\">]) ]] || continue
      shown="#include ${BASH_REMATCH[1]}${BASH_REMATCH[2]}${BASH_REMATCH[3]}"
      quote="${BASH_REMATCH[1]}"
      path="${BASH_REMATCH[2]}"
      if [[ "$path" != */* ]]; then
        # A bare quoted name is the file's own folder or a generated header;
        # a bare bracketed name is a system header.
        [ "$quote" = '"' ] || continue
        if [ -n "${generated[$path]:-}" ] && ((level[$folder] < generated_from)); then
          echo "$file:$lineno: $shown (generated headers are for the folders above platform)"
          violations=$((violations + 1))
        fi
        continue
      fi
      case "$path" in
        ./* | ../*) path="$(normalize "$(dirname "$file")/$path")" ;;
      esac
      target="${path%%/*}"
      [ -n "${level[$target]:-}" ] || continue  # not one of the layers
      [ "$target" = "$folder" ] && continue
      if ((level[$target] >= level[$folder])); then
        echo "$file:$lineno: $shown ($folder may not include $target)"
        violations=$((violations + 1))
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
  done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cc' -o -name '*.hpp' -o -name '*.cpp' \
    -o -name '*.inc' \) -print0 | sort -z)
done

if ((violations)); then
  echo "check_layers: $violations include(s) run up the layers" >&2
  exit 1
fi
