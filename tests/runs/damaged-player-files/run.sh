#!/bin/sh
# The game started with damaged player files keeps running and loses none.
# In a fresh copy of the game folder:
#   config.ini  cut short after its sixth setting; the settings before the
#               cut are read (windowSize 0: every shot is 640 x 480), the
#               rest keep their defaults
#   slot 0      a valid save (saved-slot.txt, encoded by qmtool)
#   slot 1      the same file with one byte changed: its check fails and
#               its bytes are no save text either
#   slot 2      a FIFO: opened for reading, it would wait for a writer
#               forever and hang the game in the load window
#   savedata/   read-only
# input.txt then opens the load window from the title's continue, chooses
# slot 1 (which must not load), starts a new game, wins the first battle
# and, in the intermission, saves over slot 0, which must fail.
# Checked: exit status 0 and no halt; the failed save reported on the
# debug stream (--verbose); the lines of slots 0 to 2 in the load window
# and in the save window, before and after the save, against the reference
# pictures of this folder (qm_shot_region_check; QM_UPDATE_REFERENCES=1
# rewrites them); every file of the game folder byte-identical after the
# run, none added, and nothing written to the player's data folder instead.
#
#   run.sh QUILLMARSH QMTOOL SHOT_REGION_CHECK GAME_FOLDER HOME
#
# Exit 77 (skipped) when savedata/ cannot be made read-only for the game:
# root writes anywhere, so as root the game runs as "nobody" (setpriv),
# and without setpriv, or where that user can write the folder anyway, the
# test cannot be made.
set -u
program=$1 qmtool=$2 shot_check=$3 game_folder=$4 home=$5
here=$(cd "$(dirname "$0")" && pwd)
game=$home/game
fail() {
  echo "damaged-player-files: $*" >&2
  exit 1
}
skip() {
  echo "damaged-player-files: skipped: $*"
  exit 77
}

chmod -R u+w "$home" 2> /dev/null
rm -rf "$game" "$home/shots" "$home/xdg" "$home/out" "$home/err" "$home/before" "$home/after" "$home/check"
mkdir -p "$home/shots" "$home/xdg" || fail "can't make the folders in $home"
cp -R "$game_folder" "$game" || fail "can't copy $game_folder"
cp "$here/config.ini" "$game/config.ini"
mkdir "$game/savedata"
"$qmtool" save encode "$here/saved-slot.txt" "$game/savedata/0.sav" > /dev/null || fail "qmtool save encode failed"
cp "$game/savedata/0.sav" "$game/savedata/1.sav"
printf 'X' | dd of="$game/savedata/1.sav" bs=1 seek=200 conv=notrunc 2> /dev/null
cmp -s "$game/savedata/0.sav" "$game/savedata/1.sav" && fail "slot 1 was not changed"
mkfifo "$game/savedata/2.sav" || fail "can't make a FIFO in savedata/"
list_files() {
  (cd "$game" && find . -type f | LC_ALL=C sort | xargs -d '\n' sha256sum)
}
list_files > "$home/before"
chmod a-w "$game/savedata"

as_player=""
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv > /dev/null || skip "root writes into read-only folders, and setpriv is missing"
  as_player="setpriv --reuid=65534 --regid=65534 --clear-groups --"
  chmod a+rwx "$game" "$home/shots" "$home/xdg"
fi
$as_player test -x "$program" -a -w "$game" -a -r "$game/config.ini" -a -r "$here/input.txt" ||
  skip "the player cannot run the game in $game"
if $as_player sh -c "echo > '$game/savedata/probe'" 2> /dev/null; then
  rm -f "$game/savedata/probe"
  skip "the player can write into the read-only savedata/"
fi

cd "$home" || fail "no folder $home"
XDG_DATA_HOME=$home/xdg $as_player "$program" --data game --headless --verbose --seed 7 --frames 2241 \
  --input "$here/input.txt" --shot 290:shots/load-window.bmp --shot 325:shots/load-window-slot-1-chosen.bmp \
  --shot 2160:shots/save-window.bmp --shot 2210:shots/save-window-after-the-save.bmp \
  > "$home/out" 2> "$home/err"
status=$?
chmod -R u+w "$game"
[ "$status" -eq 0 ] || fail "the game exited with status $status: $(cat "$home/err")"
grep -q "Critical Error" "$home/err" && fail "the game halted: $(cat "$home/err")"
grep -qF "savedata/0.sav: the save could not be written; the old file is kept" "$home/err" ||
  fail "the failed save was not reported: $(cat "$home/err")"

for shot in "$home"/shots/*.bmp; do
  size=$(od -An -t u4 -j 18 -N 8 "$shot" | tr -s ' ')
  [ "$size" = " 640 480" ] || fail "$shot is$size, not 640 480: windowSize 0 of the cut config.ini was not read"
done
# One line of the slot list, 12 pixels high, from its left edge (x 52,
# with the cursor) to the window's right edge at most.
check_line() {
  "$shot_check" "$home/shots/$1" 52 "$2" "$3" 12 "$here/$4" > "$home/check" 2>&1 ||
    fail "$1 against $4: $(cat "$home/check")"
}
check_line load-window.bmp 47 404 slot-0-line-with-the-cursor.png
check_line load-window.bmp 59 160 slot-1-line.png
check_line load-window.bmp 71 160 slot-2-line.png
check_line load-window-slot-1-chosen.bmp 59 160 slot-1-line-with-the-cursor.png
check_line save-window.bmp 47 404 slot-0-line-with-the-cursor.png
check_line save-window.bmp 59 160 slot-1-line.png
check_line save-window.bmp 71 160 slot-2-line.png
check_line save-window-after-the-save.bmp 47 404 slot-0-line-with-the-cursor.png
check_line save-window-after-the-save.bmp 59 160 slot-1-line.png

list_files > "$home/after"
cmp -s "$home/before" "$home/after" ||
  fail "the game folder changed: $(diff "$home/before" "$home/after")"
[ -z "$(ls -A "$home/xdg")" ] || fail "the game wrote into XDG_DATA_HOME instead: $(ls -R "$home/xdg")"
exit 0
