#!/usr/bin/env bash
# zelkconv in tmux at 80 x 25: the menu's ways out. QUIT by hot key, Esc in the file picker
# (the halt message, exit code 0), "View a file" and back to the menu with QUIT highlighted,
# Esc refused by the menu, Ctrl-C, mouse clicks on menu items and on the picker's close icon,
# and what stays readable in the terminal after the program ended.
# Usage: zelkconv_menu_e2e.sh BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
src=${2:?source dir}
. "$src/tests/e2e/zelkconv_e2e_lib.sh"

# 1. The intro and the menu; Esc does nothing (the menu still answers the next key: V opens
#    the viewer's picker, whose Esc leads back to it); q quits with the notice line.
start_zelkconv
wait_for "ZELKCONV 2.0"
wait_for "For ZELK 5.40 or later"
wait_for "Use this utility to convert data retrieved from CD-ROM systems."
wait_for "Input File Type"
wait_for "A  ABI-Inform"
wait_for "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒"
send Escape
sleep 0.3
[ -s "$scratch/rc" ] && fail "Esc ended the menu (exit code $(cat "$scratch/rc"))"
send V
wait_for " Select file to view "
send Escape
wait_for "QUIT to DOS"
expect_absent " Select file to view "
send q
expect_exit 0 "QUIT"
wait_for "ZELKCONV 2.0                     Quorvel Software"
expect_absent "Input File Type"

# 2. Enter on the menu as it opens: QUIT is the highlighted item.
start_zelkconv
send Enter
expect_exit 0 "Enter on the opened menu"
wait_for "ZELKCONV 2.0                     Quorvel Software"

# 3. Esc in the file picker: the halt message, exit code 0.
printf 'PMID- 1\r\nTI  - x\r\n\r\n' > "$scratch/one.txt"
start_zelkconv
send M
wait_for " Select Input File "
wait_for "one.txt"
wait_for "= move highlight bar     Esc = exit     Return/Double Click = select file"
send Escape
expect_exit 0 "Esc in the file picker"
wait_for "ZELKCONV.  Execution halted. No input file selected."

# 4. View a file and back: the viewer shows the file, Esc closes it, the menu returns with
#    QUIT highlighted (Enter then quits) and the key line is gone.
{
  for i in $(seq 1 60); do printf 'viewer line %02d\r\n' "$i"; done
} > "$scratch/notes.txt"
start_zelkconv
send v
wait_for " Select file to view "
wait_for "notes.txt"
send Enter  # notes.txt is listed first, before one.txt
wait_for "viewer line 01"
wait_for "F5 = Toggle ZOOM   PgUp/PgDn      CTRL PgUp/PgDn - top/bottom      ESC = Close"
send C-NPage
wait_for "viewer line 60"
expect_absent "viewer line 01"
send C-PPage
wait_for "viewer line 01"
send F5
wait_for "viewer line 23"
send F5
send Escape
wait_for "QUIT to DOS"
expect_absent "viewer line"
expect_absent "ESC = Close"
send Enter
expect_exit 0 "QUIT highlighted after the viewer"
wait_for "ZELKCONV 2.0                     Quorvel Software"

# 5. The viewer's picker left with Esc: back to the menu, row 25 shaded again.
start_zelkconv
send V
wait_for " Select file to view "
send Escape
wait_for "QUIT to DOS"
expect_absent "Esc = exit"
send Q
expect_exit 0 "Q after the viewer's picker"

# 6. Ctrl-C in the menu: "^C" and exit code 255.
start_zelkconv
send C-c
expect_exit 255 "Ctrl-C in the menu"
wait_for "^C"

# 7. The mouse: a click on "PsychInfo" (row 19) chooses it and the picker opens; a click on
#    the picker's close icon leaves it (the halt message); a click on QUIT (row 23) quits.
click() { type_text $'\e[<0;'"$1;$2"'M'$'\e[<0;'"$1;$2"'m'; }  # click COL ROW
start_zelkconv
click 30 19
wait_for " Select Input File "
click 7 3
expect_exit 0 "close icon of the picker"
wait_for "ZELKCONV.  Execution halted. No input file selected."
start_zelkconv
click 40 23
expect_exit 0 "click on QUIT"
wait_for "ZELKCONV 2.0                     Quorvel Software"

finish
