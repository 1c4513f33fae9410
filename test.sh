#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer configuration and the optimised one beside it, and
# runs every test: the campaign tables (whole missions flown at the game's own frame step) from the
# optimised build, everything else from the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAEROLUMO_SANITIZE=ON -DAEROLUMO_WERROR=ON >/dev/null
cmake --build build/test
# Warnings are the sanitizer build's to catch: GCC's optimiser warns of what it cannot rule out.
cmake -S . -B build/fast -G Ninja -DCMAKE_BUILD_TYPE=Release -DAEROLUMO_TESTS=ON -DAEROLUMO_BENCH=OFF >/dev/null
cmake --build build/fast --target aerolumo_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ln -sf build/test/compile_commands.json compile_commands.json
failed=build/test/Testing/Temporary/LastTestsFailed.log
fastFailed=build/fast/Testing/Temporary/LastTestsFailed.log
rm -f build/test/failed-first.log build/fast/failed-first.log
status=0
# Every test but those that draw in a real window, in parallel, each once: a test that fails now and
# then is a fault to find. The campaign tables from the optimised build, the rest from the sanitizer
# build.
if ! ctest --test-dir build/fast --output-on-failure -j "$(nproc)" -L campaign "$@"; then
  status=1
  cp "$fastFailed" build/fast/failed-first.log
fi
if ! ctest --test-dir build/test --output-on-failure -j "$(nproc)" -LE window "$@"; then
  status=1
  cp "$failed" build/test/failed-first.log
fi
# The window tests, one at a time (each process's software renderer draws on every core), each once
# like every other test, on desktop OpenGL and again on OpenGL ES 3.0 (the ".../es" set). A window process ends with its window, GL context and SDL closed and the
# renderer's threads joined, so the leak checker's exit-time scan finds the main thread alone.
if ! ctest --test-dir build/test --output-on-failure -L window "$@"; then
  status=1
  if [ -f build/test/failed-first.log ]; then cat "$failed" >>build/test/failed-first.log
  else cp "$failed" build/test/failed-first.log; fi
fi
# The output of what failed, once more and alone, at the end where a log's tail shows it.
for build in build/fast build/test; do
  if [ -f "$build/failed-first.log" ]; then
    echo "=== failed tests of $build, run again one at a time ==="
    mv "$build/failed-first.log" "$build/Testing/Temporary/LastTestsFailed.log"
    ctest --test-dir "$build" --rerun-failed --output-on-failure || true
  fi
done
exit "$status"
