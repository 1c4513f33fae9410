#!/usr/bin/env bash
# The long fuzz run, for a maintainer to start by hand before a release: the generator of the fuzz
# test of ./test.sh over many more seeds, on every core, against the sanitizer build. Each case is a
# damaged copy of a content file, or a random script, played by the real game binary; a case fails
# unless the game ends by itself with exit code 0 or 2, within its time and memory limits and with
# no sanitizer report. Failed cases are kept (content folder, script, standard error) and can be
# replayed by name.
#
#   scripts/fuzz-long.sh                          # ten minutes from seed 1000000
#   scripts/fuzz-long.sh --minutes 120 --from 5000000 --jobs 8
#   scripts/fuzz-long.sh --replay "world.json seed 1000123"
#
# Options: --minutes M, --from SEED, --jobs N, --keep DIR (default fuzz-findings), --replay NAME.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAEROLUMO_SANITIZE=ON -DAEROLUMO_WERROR=ON >/dev/null
cmake --build build/test --target aerolumo aerolumo_fuzz
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec build/test/aerolumo_fuzz "$@"
