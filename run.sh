#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the game.
# Every argument is passed on to the game, e.g. ./run.sh --headless --frames 60
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DAEROLUMO_TESTS=OFF >/dev/null
cmake --build build/release
exec build/release/aerolumo "$@"
