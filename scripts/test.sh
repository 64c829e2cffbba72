#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, then again under
# AddressSanitizer and UndefinedBehaviorSanitizer. Compiler warnings are errors
# here. Besides ctest (one process per test), the test binary runs whole in one
# process, shuffled and repeated, so that no test depends on the state another
# one leaves behind.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
# Leak detection is off: the MPI runtime keeps allocations alive at exit that
# LeakSanitizer would report in every test.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The whole test binary in one process: shuffled for several seeds, each order
# run twice. The end-to-end runs of the program leave no state in the test
# process; ctest runs them once.
in_one_process() {
    local seed
    for seed in 1 2 3 4 5; do
        "$1/korvan_tests" --gtest_shuffle --gtest_random_seed="$seed" --gtest_repeat=2 \
            --gtest_filter='-RunSkeletonTest.*:SameReportTest.*:DamagedInputRunTest.*' \
            --gtest_brief=1 >"$1/in_one_process.log" 2>&1 ||
            { cat "$1/in_one_process.log"; echo "in-process run failed, seed $seed"; return 1; }
    done
}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVAN_BENCH=ON -DKORVAN_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure
in_one_process build

cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DKORVAN_SANITIZE=ON -DKORVAN_WERROR=ON
cmake --build build-san -j "$jobs"
ctest --test-dir build-san -j "$jobs" --output-on-failure
in_one_process build-san
