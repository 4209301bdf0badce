#!/usr/bin/env bash
# Fails when a file of the core includes one from a floor above its own. The floors, from the
# bottom: the files at the root of core/, then text/, read/, convert/ and write/; a file may
# include its own floor and those below it, so the road from log to ADIF has no loop.
#   scripts/check-core-floors.sh SOURCE_ROOT
set -euo pipefail
core=$1/core
floors=(root text read convert write)

declare -A floor_index=()
for i in "${!floors[@]}"; do floor_index[${floors[$i]}]=$i; done

# Sets `floor` to the floor's index of a path relative to core/ (no subshell: it runs per include).
floor_of() {
  local dir=${1%%/*}
  [[ $dir == "$1" ]] && dir=root
  if [[ -z ${floor_index[$dir]+set} ]]; then
    echo "unknown floor: $1" >&2
    exit 1
  fi
  floor=${floor_index[$dir]}
}

status=0
checked=0
floor=0
while IFS= read -r file; do
  relative=${file#"$core"/}
  floor_of "$relative"
  own=$floor
  while IFS=: read -r number included; do
    [[ -e $core/$included ]] || continue  # not the core's: a header of the library or system
    floor_of "$included"
    if ((floor > own)); then
      echo "core/$relative:$number includes $included, a floor above its own" >&2
      status=1
    fi
    checked=$((checked + 1))
  done < <(grep -noE '^#include "[^"]+"' "$file" | sed -E 's/^([0-9]+):#include "(.*)"$/\1:\2/')
done < <(find "$core" \( -name '*.h' -o -name '*.cpp' \) | sort)

if ((checked == 0)); then
  echo "no include of the core's own headers found under $core" >&2
  exit 1
fi
((status == 0)) && echo "$checked includes in core/, none from a floor above: ${floors[*]}"
exit $status
