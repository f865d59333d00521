#!/bin/sh
# The README's two commands, on any Debian 12 machine, even a minimal one
# with neither make nor a compiler:
#   ./build.sh run     installs what is missing, builds, starts the game
#   ./build.sh test    installs what is missing, builds, runs every test
# It installs make through apt-get when make is missing (as root, or through
# sudo), then runs the make target, whose first step installs the rest
# (tools/install-deps.sh). Arguments go to make as they are, so
# ./build.sh run ARGS="--headless --frames 600" works as with make.
set -eu
cd "$(dirname "$0")"
if ! command -v make > /dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then
    as_root=""
  elif command -v sudo > /dev/null 2>&1; then
    as_root="sudo"
  else
    echo "build.sh: make is missing, and installing it needs root or sudo: run 'apt-get install make' as root" >&2
    exit 1
  fi
  echo "build.sh: installing make with apt-get${as_root:+ (through sudo)}"
  export DEBIAN_FRONTEND=noninteractive
  $as_root apt-get update -q
  $as_root apt-get install -y -q --no-install-recommends make
fi
exec make "$@"
