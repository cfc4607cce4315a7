#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Idempotent: apt-get update runs only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsqlite3-dev sqlite3
  nlohmann-json3-dev
  libcli11-dev
  libglm-dev
  libgtest-dev libgmock-dev
  libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
  libgl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libgles-dev
  libstb-dev libtinygltf-dev
  libbullet-dev
  xvfb xauth
  clang-format
  # clang builds, sanitizers and libFuzzer (.ci/run)
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
