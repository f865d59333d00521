#!/usr/bin/env bash
# Starts the built game on the bundled sample data. Without a display the
# game can only run headless: say so instead of failing inside SDL.
set -euo pipefail
build=$1
shift
headless=no
for a in "$@"; do
  [ "$a" = "--headless" ] && headless=yes
done
if [ "$headless" = no ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "run: start the game headless instead:  ./build.sh run ARGS=\"--headless --frames 600\"" >&2
  exit 1
fi
exec "$build/quillmarsh" --data "$build/game" "$@"
