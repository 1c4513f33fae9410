#!/usr/bin/env bash
# Installs every Debian package the game needs to build, run and test.
# Idempotent: packages already present are skipped. Runs apt-get directly as
# root, through sudo otherwise, and prints each command before running it.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev
  libbullet-dev libglm-dev nlohmann-json3-dev
  libsqlite3-dev libstb-dev fonts-dejavu-core
  libcli11-dev libfmt-dev
  libnotify-dev dbus dbus-bin dunst
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri mesa-utils
  bc time
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "setup: missing packages (${missing[*]}) and neither root nor sudo is available" >&2
  exit 1
fi

run() { echo "+ $*"; "$@"; }
export DEBIAN_FRONTEND=noninteractive
run "${SUDO[@]}" apt-get update -q
run "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
