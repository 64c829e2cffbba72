#!/usr/bin/env bash
# Installs what is missing, builds the program and runs the bundled example
# case under mpiexec in a scratch copy of examples/basic; then prints where the
# report and the result files are and the highest values of the report.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
# The optimised build (-O3, link-time optimisation), kept apart from the
# test build in build/.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j "$jobs" --target korvan
nproc_run=${KORVAN_NP:-2}
work=build-release/example-run
rm -rf "$work"
mkdir -p "$work"
cp examples/basic/korvan.inp examples/basic/met.sfc examples/basic/met.pfl "$work"/
cd "$work"
status=0
mpiexec -n "$nproc_run" ../korvan || status=$?
here=$(pwd)
echo
echo "Report:        $here/korvan.out"
echo "Messages:      $here/ERRORS.LST"
for f in *.plt *.pst; do
    [ -e "$f" ] || continue
    echo "Result file:   $here/$f"
done
if [ -f korvan.out ]; then
    echo
    echo "Highest values (from the report's summary tables):"
    # Each summary table names its period in its title; the first line of each
    # source group holds the highest value.
    awk '
        /\*\*\* THE SUMMARY OF MAXIMUM/ { t = $0; sub(/.*MAXIMUM /, "", t); sub(/ RESULTS.*/, "", t); kind = t }
        /\*\*\* THE SUMMARY OF HIGHEST/ { t = $0; sub(/.*HIGHEST +/, "", t); sub(/ RESULTS.*/, "", t); kind = t }
        /\*\* (CONC|DEPOS|DDEP|WDEP) OF/ { u = $0; sub(/^ *\*\* */, "", u); sub(/ *\*\* *$/, "", u); gsub(/  +/, " ", u) }
        /1ST HIGH(EST)? VALUE IS/ {
            line = $0; sub(/^ +/, "", line); split(line, w, " ")
            v = line; sub(/.*VALUE IS +/, "", v)
            sub(/ +$/, "", v)
            printf "  %-16s %-8s %s\n", kind, w[1], v
        }
        END { if (u != "") printf "  (%s; after a value: c calm hours, m missing hours, b both in its period)\n", u }
    ' korvan.out
fi
exit "$status"
