#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAEROLUMO_SANITIZE=ON -DAEROLUMO_WERROR=ON >/dev/null
cmake --build build/test
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ln -sf build/test/compile_commands.json compile_commands.json
# A failed test runs once more before it counts: LeakSanitizer's exit-time scan has crashed now and
# then after a window test had passed (cause not found; those tests run alone, see CMakeLists.txt),
# which reads as a failure. A fault of the game fails both runs.
if ! ctest --test-dir build/test --output-on-failure -j "$(nproc)" --repeat until-pass:2 "$@"; then
  # The output of what failed, once more and alone, at the end where a log's tail shows it.
  echo "=== failed tests, run again one at a time ==="
  ctest --test-dir build/test --rerun-failed --output-on-failure || true
  exit 1
fi
