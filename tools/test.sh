#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build, and an
# AddressSanitizer + UndefinedBehaviorSanitizer build in which any report fails the run; then
# one start under ThreadSanitizer, the Debian package's test and the fuzzers. Warnings are
# errors in all of them.
#   [JOBS=N] bash tools/test.sh [quick]
# JOBS is the number of jobs of every build and test run (default: one per processor). quick
# stops after the normal build's tests: the format and layer checks, the build and its tests,
# a few minutes, for the loop of a change in progress; the whole run is for landing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source tools/jobs.sh
mode=${1:-full}
if [[ $mode != full && $mode != quick ]] || (($# > 1)); then
  echo "usage: $0 [quick]" >&2
  exit 2
fi
bash tools/deps.sh test

source tools/test-services.sh
start_test_services
trap stop_test_services EXIT

bash tools/validate-desktop.sh

echo "== format"
# Every source as the repository's .clang-format lays it out; build folders hold generated code.
find . \( -path './build*' -o -path ./out -o -path ./.git \) -prune -o \
  \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format-14 --dry-run -Werror

echo "== layers"
bash tools/check-layers.sh
bash tools/check-layers.sh --self-test

echo "== versions"
bash tools/check-version.sh
bash tools/check-version.sh --self-test

echo "== normal build"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANSU_WERROR=ON
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"
if [[ $mode == quick ]]; then
  echo "== quick run passed (the whole run adds the sanitizer build, ThreadSanitizer, the package and the fuzzers)"
  exit 0
fi

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANSU_SANITIZE=ON -DSANSU_BUILD_BENCH=OFF \
  -DSANSU_WERROR=ON
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== thread sanitizer: one start"
# The start's threads (the font warm-up, the pictures) under ThreadSanitizer, in one offscreen
# start to the start screen's complete paint; only what that start needs is built.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANSU_SANITIZE_THREAD=ON \
  -DSANSU_BUILD_TESTS=OFF -DSANSU_WERROR=ON
cmake --build build-tsan -j "$jobs" --target startup_probe
tsan_data=$(mktemp -d)
# Qt's own messages are switched on so that every thread that logs goes through the handlers.
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="qt.text.font.*=true" XDG_RUNTIME_DIR="$tsan_data" \
  TSAN_OPTIONS="halt_on_error=1:exitcode=66:suppressions=$root/tools/tsan.supp" \
  build-tsan/bench/startup/probe/startup_probe --data-dir "$tsan_data" >/dev/null 2>"$tsan_data.log" ||
  { cat "$tsan_data.log"; exit 1; }
rm -rf "$tsan_data" "$tsan_data.log"

echo "== Debian package"
bash tools/test-package.sh

echo "== fuzzing"
bash tools/fuzz.sh
