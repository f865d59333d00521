#!/bin/sh
# Installs the build into a prefix of its own and runs the installed game
# headless from another folder, with no --data: it must find its data beside
# itself. The scripted Space at frame 5 takes a screenshot, which shows where
# the player's files go.
#   installed-game.sh BUILD HOME INPUT writable   the data folder can be written:
#                                                 the files go there
#   installed-game.sh BUILD HOME INPUT read-only  it cannot: they go to
#                                                 $XDG_DATA_HOME/quillmarsh
# Exit 77 (skipped) when read-only cannot be tried: root writes anywhere,
# and no unprivileged user can be taken on.
set -u
build=$1 home=$2 input=$3 mode=$4
prefix=$home/prefix
data=$prefix/share/quillmarsh
fail() { echo "installed-game: $*" >&2; exit 1; }

chmod -R u+w "$home" 2>/dev/null
rm -rf "$prefix" "$home/xdg" "$home/out" "$home/err"
cmake --install "$build" --prefix "$prefix" > /dev/null || fail "cmake --install failed"
mkdir -p "$home/xdg"
cp "$input" "$home/input.txt"

as_player=""
if [ "$mode" = read-only ]; then
  chmod -R a-w "$data"
  if [ "$(id -u)" -eq 0 ]; then
    # Root ignores the missing write permission: play as "nobody".
    command -v setpriv > /dev/null || exit 77
    as_player="setpriv --reuid=65534 --regid=65534 --clear-groups --"
    chmod 777 "$home/xdg"
    chmod 644 "$home/input.txt"
    $as_player test -x "$prefix/bin/quillmarsh" -a -w "$home/xdg" -a -r "$home/input.txt" || exit 77
  fi
fi

cd "$home" || fail "no folder $home"
XDG_DATA_HOME=$home/xdg $as_player "$prefix/bin/quillmarsh" --headless --frames 10 --input "$home/input.txt" \
  > "$home/out" 2> "$home/err"
status=$?
chmod -R u+w "$prefix"
[ "$status" -eq 0 ] || fail "the installed game exited with status $status: $(cat "$home/err")"
[ -s "$home/err" ] && fail "the installed game wrote to standard error: $(cat "$home/err")"
if [ "$mode" = writable ]; then
  [ -f "$data/snapshot/ss00000.bmp" ] || fail "no screenshot in the data folder $data/snapshot"
else
  [ -f "$home/xdg/quillmarsh/snapshot/ss00000.bmp" ] || fail "no screenshot in $home/xdg/quillmarsh/snapshot"
  [ -e "$data/snapshot" ] && fail "a screenshot folder appeared in the read-only data folder"
fi
exit 0
