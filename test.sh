#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in a normal
# build and in a build with AddressSanitizer and UndefinedBehaviorSanitizer
# (the journey and the end-to-end game, which play against the clock, in the
# normal build only); then fuzzes the readers of the program's own files for a
# minute each.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/text_locale.sh
scripts/deps.sh test
jobs=$(nproc)

run_suite() {  # build-dir build-type extra-cmake-args...
  local dir=$1 type=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" | tee "$dir/ctest.log"
  local count
  count=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$dir/ctest.log")
  if [[ -z $count || $count == 0 ]]; then
    echo "test.sh: the $type build in $dir ran no test" >&2
    exit 1
  fi
  passed=$((passed + count))
}
passed=0

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build/release Release
run_suite build/asan RelWithDebInfo -DKOLBEX_SANITIZE=ON

# Fuzz the readers and writers of the program's own files, a minute each and
# side by side, from copies of the seed corpora kept in fuzz/corpus/. A crash,
# a leak, a sanitizer report or an input that runs 30 s (libFuzzer's own limit
# is 20 minutes) stops the script.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLBEX_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz -j "$jobs"
# Their files live in memory where it can, so that each write's flush to the
# disk costs nothing.
fuzz_tmp=/tmp
[[ -d /dev/shm && -w /dev/shm ]] && fuzz_tmp=/dev/shm
pids=()
for seeds in fuzz/corpus/*/; do
  target=$(basename "$seeds")
  work=build/fuzz/run/$target
  rm -rf "$work" && mkdir -p "$work/corpus"
  cp "$seeds"* "$work/corpus/"
  TMPDIR=$fuzz_tmp build/fuzz/fuzz/"$target" -max_total_time=60 -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1 &
  pids+=("$!:$target")
done
for entry in "${pids[@]}"; do
  if ! wait "${entry%%:*}"; then
    tail -n 60 "build/fuzz/run/${entry#*:}/log"
    echo "fuzzing ${entry#*:} found a fault" >&2
    exit 1
  fi
  echo "fuzzing ${entry#*:}: $(grep -o 'Done [0-9]* runs' "build/fuzz/run/${entry#*:}/log")"
done

echo "tests: $passed passed, 0 failed"
