#!/usr/bin/env bash
# Peak resident memory per process of a large NO2 case: a 141 x 141 Cartesian
# grid (19,881 receptors), 1,000 POINT sources and PVMRM, set-up and a few
# hours, on 1, 2, 4 and 8 processes. Not a test: it takes a while and a few GB.
#
#   bench/memory.sh [path/to/korvan] [process counts...]
#
# KORVAN_BENCH_HOURS sets the modelled hours (default 2, at most 24);
# KORVAN_BENCH_NX (grid points per side) and KORVAN_BENCH_SOURCES shrink the case.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:-$root/build/korvan}")
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1 2 4 8)
hours=${KORVAN_BENCH_HOURS:-2}
[ -x "$exe" ] || { echo "no program at $exe" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time" >&2; exit 1; }

NX=${KORVAN_BENCH_NX:-141} NY=${KORVAN_BENCH_NX:-141} NSOURCES=${KORVAN_BENCH_SOURCES:-1000}
nrec=$((NX * NY))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/tests/e2e/data/road.sfc" "$work/met.sfc"
cp "$root/tests/e2e/data/road.pfl" "$work/met.pfl"

{
    cat <<EOF
CO STARTING
   TITLEONE  Memory case: $nrec receptors, $NSOURCES point sources, PVMRM
   MODELOPT  CONC FLAT PVMRM
   AVERTIME  1 3
   POLLUTID  NO2
   OZONEVAL  40.0 PPB
   NO2STACK  0.1
   RUNORNOT  RUN
CO FINISHED
SO STARTING
EOF
    # Sources on a 40 x 25 lattice at 50 m spacing near the grid centre.
    for ((i = 0; i < NSOURCES; i++)); do
        printf '   LOCATION  S%04d  POINT  %.1f  %.1f\n' "$i" $((i % 40 * 50 - 1000)) $((i / 40 * 50 - 600))
    done
    for ((i = 0; i < NSOURCES; i++)); do
        printf '   SRCPARAM  S%04d  1.0  30.0  400.0  10.0  2.0\n' "$i"
    done
    cat <<EOF
   SRCGROUP  ALL
SO FINISHED
RE STARTING
   GRIDCART  CAR1 STA
             XYINC -7000.0 $NX 100.0 -7000.0 $NY 100.0
   GRIDCART  CAR1 END
RE FINISHED
ME STARTING
   SURFFILE  met.sfc
   PROFFILE  met.pfl
   SURFDATA  22222  2024
   UAIRDATA  11111  2024
   PROFBASE  0.0
   STARTEND  2024 01 30 01  2024 01 30 $(printf '%02d' "$hours")
ME FINISHED
OU STARTING
   RECTABLE  ALLAVE  FIRST
OU FINISHED
EOF
} >"$work/korvan.inp"

echo "Case: $nrec receptors, $NSOURCES POINT sources, PVMRM, set-up and $hours hour(s)"
echo "Program: $exe"
for n in "${counts[@]}"; do
    rm -f "$work"/mem.* "$work"/korvan*.out
    start=$(date +%s)
    # Each rank runs under /usr/bin/time, which writes its peak resident size (kB).
    if ! (cd "$work" && mpiexec -n "$n" sh -c \
        'exec /usr/bin/time -f "%M" -o "mem.${PMI_RANK:-${OMPI_COMM_WORLD_RANK:-0}}" "$0"' \
        "$exe" >screen.txt 2>&1); then
        echo "run on $n processes failed; screen output:" >&2
        tail -20 "$work/screen.txt" >&2
        grep -hE '^ *[A-Z]{2} [EW][0-9]{3}' "$work/korvan.out" | head -20 >&2 || true
        exit 1
    fi
    secs=$(($(date +%s) - start))
    line="  $n process(es), ${secs} s, peak MB per rank:"
    for ((r = 0; r < n; r++)); do
        kb=$(tail -1 "$work/mem.$r")
        line+=$(printf ' %d' $(((kb + 512) / 1024)))
    done
    echo "$line"
done
grep -h "Storage Requirements of Model" "$work/korvan.out" | sed "s/^ */  Report: /" || true

# What every process still holds for all receptors, from the case's counts
# (1 group, 2 short-term periods, 1 output type, 1 high value), in bytes per
# receptor: the result arrays that the exchanges and reports index by
# receptor (AVEVAL 8; HIVALU 8, its dates 4 and flags 1; per group, period and
# type), the receptor arrays (XR, YR, ZELEV, ZFLAG, ZHILL 8 each, RECSRC 4,
# RECNETID 8, RECKIND 2, RECARC 4), the receptor-to-row map RECLOCAL 4, and,
# during set-up only, the six grid-row arrays (8 each). The per-source-and-
# receptor NO2 work arrays (CHI and the five PVMRM arrays, 6 x 8 bytes per
# receptor and source) hold only a process's own receptors.
ngrp=1 nave=2 ntyp=1 nhival=1
results=$((ngrp * nave * ntyp * (8 + nhival * 13)))
receptors=$((5 * 8 + 4 + 8 + 2 + 4))
per_rec=$((results + receptors + 4 + 6 * 8))
awk -v n="$nrec" -v b="$per_rec" -v r="$results" -v s="$NSOURCES" 'BEGIN {
    printf "  Still sized by all %d receptors on every process: %d bytes each (%d of them\n", n, b, r
    printf "  result arrays), %.1f MB; the root also keeps every process'"'"'s receptor list.\n", n * b / 1048576
    printf "  Sized by the receptors a process owns: %.1f MB per 1,000 of them (CHI and\n", 1000 * s * 48 / 1048576
    printf "  the five PVMRM work arrays, %d sources x 48 bytes).\n", s
}'
