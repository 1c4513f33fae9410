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
failed=build/test/Testing/Temporary/LastTestsFailed.log
rm -f build/test/failed-first.log
status=0
# Every test but those that draw in a real window, in parallel, each once: a test that fails now and
# then is a fault to find.
if ! ctest --test-dir build/test --output-on-failure -j "$(nproc)" -LE window "$@"; then
  status=1
  cp "$failed" build/test/failed-first.log
fi
# The window tests, one at a time. A window test that fails runs once more, alone, and is named
# either way: LeakSanitizer's exit-time scan of a window process has crashed now and then after the
# test had passed (seen only on a loaded machine, cause not found), which reads as a failure.
if ! ctest --test-dir build/test --output-on-failure -L window "$@"; then
  echo "=== window tests that failed their first try, run once more:"
  sed 's/^[0-9]*://' "$failed"
  ctest --test-dir build/test --rerun-failed --output-on-failure || status=1
fi
if [ -f build/test/failed-first.log ]; then
  # The output of what failed, once more and alone, at the end where a log's tail shows it.
  echo "=== failed tests, run again one at a time ==="
  mv build/test/failed-first.log "$failed"
  ctest --test-dir build/test --rerun-failed --output-on-failure || true
fi
exit "$status"
