#!/usr/bin/env bash
# Builds the program with clang (warnings are errors there too) and the libFuzzer targets, then
# runs each target for a bounded time from its seed corpus. Any crash, leak, sanitizer report or
# broken property fails the run.
#   [JOBS=N] bash tools/fuzz.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source tools/jobs.sh
seconds=${1:-20}
bash tools/deps.sh test

build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSANSU_FUZZ=ON -DSANSU_BUILD_TESTS=OFF -DSANSU_BUILD_BENCH=OFF -DSANSU_WERROR=ON
cmake --build "$build" -j "$jobs"

# The targets make and remove many small files; in memory where the machine has a tmpfs, so that
# the disk's syncs do not set the pace.
scratch_root=${TMPDIR:-/tmp}
if [[ -d /dev/shm && -w /dev/shm ]]; then
  scratch_root=/dev/shm
fi
scratch=$(mktemp -d -p "$scratch_root" sansu-fuzz.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"

summary=()
for target in ini_file answer_rule numbers grade_reader cp932 class_list; do
  echo "== fuzz $target for ${seconds}s"
  # New inputs go to a scratch corpus; the committed seeds stay as they are.
  work="$build/fuzz-work/$target"
  artifacts="$build/fuzz-artifacts/$target/"
  rm -rf "$work"
  mkdir -p "$work" "$artifacts"
  # Inputs long enough to pass every limit: the profile reader's 30000-byte buffers for section
  # lines and for section names; for typed texts, far more digits than any number holds. A grade
  # reader's input is a script of steps, its longest line made by one of them.
  dict=()
  case $target in
    ini_file) dict=(-dict=fuzz/ini_file.dict -max_len=70000) ;;
    grade_reader | cp932) dict=(-dict=fuzz/grade_reader.dict -max_len=4096) ;;
    class_list) dict=(-dict=fuzz/class_list.dict -max_len=8192) ;;
    *) dict=(-dict=fuzz/numbers.dict -max_len=4096) ;;
  esac
  log="$build/fuzz-work/$target.log"
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts" "${dict[@]}" \
    "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz_$target failed; the input is in $artifacts" >&2
    exit 1
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  summary+=("fuzz_$target: ${execs:-?} inputs in ${seconds}s, corpus $(ls "$work" | wc -l) files")
done
printf '%s\n' "${summary[@]}"
