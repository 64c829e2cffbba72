#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, then again under
# AddressSanitizer and UndefinedBehaviorSanitizer. Compiler warnings are errors
# here. Besides ctest (one process per test), the test binary runs whole in one
# process, shuffled and repeated, so that no test depends on the state another
# one leaves behind. Each phase prints its time.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
start=$SECONDS
phase_start=$SECONDS
phase() {
    echo "== $1: $((SECONDS - phase_start)) s (total $((SECONDS - start)) s)"
    phase_start=$SECONDS
}

scripts/install-deps.sh
phase "install"

# Leak detection is off: the MPI runtime keeps allocations alive at exit that
# LeakSanitizer would report in every test.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The whole test binary in one process: shuffled for five seeds, each order
# run the given number of times. The seeds run side by side, each in a working
# directory of its own. The end-to-end runs of the program leave no state in
# the test process; ctest runs them once.
in_one_process() {
    local build=$1 repeat=$2 seed failed=0
    local pids=()
    for seed in 1 2 3 4 5; do
        mkdir -p "$build/in_one_process/$seed"
        (cd "$build/in_one_process/$seed" &&
            exec "../../korvan_tests" --gtest_shuffle --gtest_random_seed="$seed" --gtest_repeat="$repeat" \
                --gtest_filter='-RunSkeletonTest.*:SameReportTest.*:DamagedInputRunTest.*:Child*' \
                --gtest_brief=1 >log 2>&1) &
        pids+=($!)
    done
    for seed in 1 2 3 4 5; do
        if ! wait "${pids[$((seed - 1))]}"; then
            cat "$build/in_one_process/$seed/log"
            echo "in-process run failed, seed $seed"
            failed=1
        fi
    done
    return "$failed"
}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVAN_BENCH=ON -DKORVAN_WERROR=ON
cmake --build build -j "$jobs"
phase "build"
ctest --test-dir build -j "$jobs" --output-on-failure
phase "ctest"
in_one_process build 2
phase "in-process runs"

cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DKORVAN_SANITIZE=ON -DKORVAN_WERROR=ON
cmake --build build-san -j "$jobs"
phase "sanitizer build"
ctest --test-dir build-san -j "$jobs" --output-on-failure
phase "sanitizer ctest"
# Under the sanitizers each order runs once.
in_one_process build-san 1
phase "sanitizer in-process runs"
