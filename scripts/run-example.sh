#!/usr/bin/env bash
# Installs what is missing, builds the program and runs the bundled example
# case under mpiexec in a scratch copy of examples/basic.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs" --target korvan
nproc_run=${KORVAN_NP:-2}
work=build/example-run
rm -rf "$work"
mkdir -p "$work"
cp examples/basic/* "$work"/
cd "$work"
status=0
mpiexec -n "$nproc_run" ../korvan || status=$?
echo
echo "Report: $(pwd)/korvan.out"
exit "$status"
