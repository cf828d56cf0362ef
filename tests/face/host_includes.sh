#!/usr/bin/env bash
# A host (windows/, linux/) sees the core only through its face: hosting.h and the records it
# names. Prints every other include of a core header as FILE:LINE: NAME and fails if any.
# Usage: host_includes.sh SOURCE_DIR
set -euo pipefail
cd "$1"
allowed=" hosting.h rect.h window_info.h "

found=0
while IFS= read -r -d '' file; do
  line=0
  while IFS= read -r text; do
    line=$((line + 1))
    [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]([^\"\>]+)[\"\>] ]] || continue
    name=${BASH_REMATCH[1]}
    header=${name##*/}
    # Found from the file's own folder outside the core, it is the host's own, whatever its name.
    beside=$(dirname "$file")/$name
    if [ -f "$beside" ] && [[ $(realpath -m --relative-to=. "$beside") != core/* ]]; then
      continue
    fi
    [ -f "core/$header" ] || continue
    [[ $allowed == *" $header "* ]] && continue
    echo "$file:$line: $name"
    found=1
  done < "$file"
done < <(find windows linux -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
exit $found
