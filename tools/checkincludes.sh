#!/usr/bin/env bash
# Checks every #include of the program's folders against the table of which
# folder may include which:
#   platform/          the C and C++ libraries, SDL2, POSIX
#   lib/               platform/include, lib/include
#   modules/           lib/include, platform/include
#   game/engine, ai    lib/include, each other, and the headers of the entry
#                      points they call in present, events, frontend and data
#   game/present, events, frontend, data
#                      lib/include, each other, the headers of engine and ai
#   tests/, bench/, tools/: anything (not checked)
# Outside platform/ a header with a ".h" or a folder in its name between <>
# counts as a system header beyond the C and C++ libraries (POSIX, SDL).
# Edges the table does not allow but that are known and wait for a decision
# are listed, each with its reason, in tools/includes.allowed; every other
# edge that breaks the table is printed and the check fails.
#   tools/checkincludes.sh [repository root]
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
allowlist=tools/includes.allowed

# The C library headers every folder may use, and the compiler's own for the
# processor identification; a C++ library header has no ".h" and no folder.
clibrary=" assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h stdarg.h
  stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h cpuid.h x86intrin.h immintrin.h
  emmintrin.h xmmintrin.h "
# One space between names, whatever the line breaks above.
clibrary=" $(echo $clibrary) "

# The table's folder of a repository path (in $group); "other" is not checked.
groupof() {
  case "$1" in
    platform/include/*) group=platform/include ;;
    platform/*) group=platform ;;
    lib/include/*) group=lib/include ;;
    lib/*) group=lib ;;
    modules/*) group=modules ;;
    game/engine/* | game/ai/* | game/present/* | game/events/* | game/frontend/* | game/data/*)
      group=${1#game/}
      group=game/${group%%/*}
      ;;
    *) group=other ;;
  esac
}

# Folds "a/b/../c" to "a/c" (in $folded).
fold() {
  local IFS=/ part out=()
  for part in $1; do
    case "$part" in
      . | "") ;;
      ..) [ ${#out[@]} -gt 0 ] && unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  folded="${out[*]}"
}

# Where a quoted include resolves (in $target): the including file's own
# folder first, then the include folders the build names.
resolve() {
  local here=${1%/*} name=$2 candidate
  target=""
  for candidate in "$here/$name" "lib/include/$name" "platform/include/$name" "game/$name"; do
    if [ -f "$candidate" ]; then
      fold "$candidate"
      target=$folded
      return
    fi
  done
}

allowed() {
  local from=$1 to=$2 header=$3
  case "$from:$to" in
    platform:platform | platform:platform/include | platform:system-c | platform:system-other) return 0 ;;
    lib:lib | lib:lib/include | lib:platform/include | lib:system-c) return 0 ;;
    modules:modules | modules:lib/include | modules:platform/include | modules:system-c) return 0 ;;
    game/*:lib/include | game/*:system-c) return 0 ;;
    game/engine:game/engine | game/engine:game/ai | game/ai:game/engine | game/ai:game/ai) return 0 ;;
  esac
  case "$from" in
    game/*)
      # Between the game's folders: headers only, never a module's own source.
      case "$to" in
        game/*) [ "$header" = yes ] && return 0 ;;
      esac
      ;;
  esac
  return 1
}

declare -A known=()
if [ -f "$allowlist" ]; then
  while read -r file included _; do
    case "$file" in "" | \#*) continue ;; esac
    known["$file $included"]=1
  done <"$allowlist"
fi

bad=0
count=0
while IFS= read -r file; do
  groupof "$file"
  from=$group
  [ "$from" = platform/include ] && from=platform
  [ "$from" = lib/include ] && from=lib
  [ "$from" = other ] && continue
  while IFS= read -r line; do
    name=${line#*include}
    name=${name#"${name%%[\"<]*}"}
    header=no
    case "$name" in
      \"*)
        name=${name#\"}
        name=${name%%\"*}
        resolve "$file" "$name"
        if [ -z "$target" ]; then
          echo "$file: \"$name\" is not a header of the repository"
          bad=1
          continue
        fi
        groupof "$target"
        to=$group
        [[ "$target" == *.h ]] && header=yes
        shown=$target
        ;;
      \<*)
        name=${name#<}
        name=${name%%>*}
        if [[ "$name" != */* && "$name" != *.* ]] || [[ "$clibrary" == *" $name "* ]]; then
          to=system-c
        else
          to=system-other
        fi
        shown="<$name>"
        ;;
      *) continue ;;
    esac
    count=$((count + 1))
    allowed "$from" "$to" "$header" && continue
    [ -n "${known["$file $shown"]+x}" ] && continue
    echo "$file: includes $shown ($from may not include $to)"
    bad=1
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file")
done < <(git ls-files 'platform/*' 'lib/*' 'modules/*' 'game/*' | grep -E '\.(c|cc|cpp|h|hpp)$')

if [ "$bad" -ne 0 ]; then
  echo "include rules: the edges above break the folder table (a known exception goes in $allowlist with its reason)" >&2
  exit 1
fi
echo "include rules: $count include edges checked, all allowed"
