#!/usr/bin/env bash
# Fails on an include that runs upward or across the floors of the tree:
#   platform < common < uikit, fileblock < converter, importer < programs
# uikit and fileblock sit side by side and never include each other; so do converter and
# importer. bench/, fuzz/ and tests/ stand outside the floors and may include any of them.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A level=([platform]=0 [common]=1 [uikit]=2 [fileblock]=2 [converter]=3 [importer]=3
                  [programs]=4)
status=0
for floor in "${!level[@]}"; do
  [ -d "$floor" ] || continue
  while IFS=: read -r file line text; do
    target=${text#*\"}
    target=${target%%/*}
    [ -n "${level[$target]+x}" ] || continue
    if [ "$target" != "$floor" ] && [ "${level[$target]}" -ge "${level[$floor]}" ]; then
      echo "$file:$line: $floor may not include $target: ${text}"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/' \
             --include='*.h' --include='*.cc' "$floor" || true)
done
[ "$status" -eq 0 ] && echo "layers: every include runs downward"
exit "$status"
