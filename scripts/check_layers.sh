#!/usr/bin/env bash
# Fails on an include that runs upward or across the floors of the tree:
#   platform < common < uikit, fileblock < converter, importer < programs
# uikit and fileblock sit side by side and never include each other; so do converter and
# importer. bench/, fuzz/ and tests/ stand outside the floors and may include any of them.
# In converter/ and importer/ only the screen files (listed below) may reach the console, the
# window kit or the UI kit: the sessions, readers and loaders below them serve the batch mode
# as well, which never starts the terminal.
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

# The screen files of the two programs: everything the user sees, drawn with the console.
screen_files=(
  converter/file_viewer.cc converter/file_viewer.h converter/final_report.cc
  converter/final_report.h converter/form_editor.cc converter/form_editor.h
  converter/front_end.cc converter/front_end.h converter/front_end_state.cc
  converter/front_end_state.h converter/menu_screen.cc converter/menu_screen.h
  converter/pick_file.cc converter/pick_file.h
  importer/front_end.cc importer/front_end.h importer/help_screens.cc importer/help_screens.h
  importer/severe_error.cc importer/severe_error.h
)
is_screen_file() {
  local f
  for f in "${screen_files[@]}"; do [ "$f" = "$1" ] && return 0; done
  return 1
}
console_include='^[[:space:]]*#[[:space:]]*include[[:space:]]+"(common/(console|console_state|window_kit)\.h|uikit/)'
for floor in converter importer; do
  [ -d "$floor" ] || continue
  while IFS=: read -r file line text; do
    case "$file" in *_test.cc | */testing/*) continue ;; esac
    is_screen_file "$file" && continue
    echo "$file:$line: only the screen files of $floor may use the console: ${text}"
    status=1
  done < <(grep -rnE "$console_include" --include='*.h' --include='*.cc' "$floor" || true)
done
[ "$status" -eq 0 ] && echo "layers: every include runs downward; the console only in screen files"
exit "$status"
