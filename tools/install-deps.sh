#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Runs apt-get as root, or through sudo; does nothing when all are present.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  libstb-dev libogg-dev libvorbis-dev
  libgtest-dev libgmock-dev libbenchmark-dev libbox2d-dev
  libpugixml-dev zlib1g-dev liblz4-dev
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "install-deps: installing missing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  echo "install-deps: using sudo for apt-get"
  as_root=(sudo)
else
  echo "install-deps: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
