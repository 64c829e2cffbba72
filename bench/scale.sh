#!/usr/bin/env bash
# Runs a generated case (point sources unless -t gives area, poly or pit) on
# 1, 2, 4 and 8 processes and prints, per process count, the wall time, the time per source-receptor-hour, the peak
# memory (VmHWM) of the root and of the largest other process, the speed-up
# over one process and whether the root's report matches the one-process run.
#
#   bench/scale.sh [-s SOURCES] [-r RECEPTORS] [-H HOURS] [-p "1 2 4 8"] [-b BUILD_DIR]
#                  [-t point|area|poly|pit] [-f] [-c]
#
# -f adds the FASTAREA option (area types).
# -c also runs, right after each run on N > 1 processes, the N shares of the
# receptors that the processes own as N one-process runs side by side, and
# prints the slowest one's wall time and the one-process time over it: the
# speed-up the machine allows at that moment, with no exchange at all.
# Defaults: 20 sources, 2000 receptors, 744 hours (January), the build in
# build/ (built here when the program is missing). The cases and their
# outputs stay in BUILD_DIR/scale-run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
sources=20
receptors=2000
hours=744
procs="1 2 4 8"
build=build
kind=point
fast=
ceiling=
while getopts "s:r:H:p:b:t:fch" opt; do
    case $opt in
        s) sources=$OPTARG ;;
        r) receptors=$OPTARG ;;
        H) hours=$OPTARG ;;
        p) procs=$OPTARG ;;
        b) build=$OPTARG ;;
        t) kind=$OPTARG ;;
        f) fast=fast ;;
        c) ceiling=yes ;;
        *) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
done
korvan=$root/$build/korvan
if [ ! -x "$korvan" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j 4 --target korvan >/dev/null
fi
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is needed: scripts/install-deps.sh" >&2; exit 1; }

run=$root/$build/scale-run
rm -rf "$run"
mkdir -p "$run/case"
python3 bench/make_scale_case.py "$run/case" "$sources" "$receptors" "$hours" "$kind" $fast
work=$(( sources * receptors * hours ))
echo "case: $sources sources x $receptors receptors x $hours hours = $work source-receptor-hours"
echo "      ($kind sources${fast:+ with FASTAREA}, flat terrain, stable and convective hours half each)"

# The report without the run date and time of its page headers.
strip_dates() {
    sed -E 's#[0-9]{2}/[0-9]{2}/[0-9]{2}#DATE#g; s#[0-9]{2}:[0-9]{2}:[0-9]{2}#TIME#g' "$1"
}

# The N shares of the receptors as the processes own them (receptor i to
# process (i - 1) mod N), as N one-process runs side by side; prints the
# slowest one's wall time.
shares_side_by_side() {
    local np=$1 k pids=() slowest=0 t
    for k in $(seq 0 $((np - 1))); do
        local d=$run/shares$np/$k
        mkdir -p "$d"
        cp "$run/case"/* "$d"
        awk -v n="$np" -v k="$k" '/^RE DISCCART/ { if ((i++) % n != k) next } { print }' \
            "$run/case/korvan.inp" >"$d/korvan.inp"
    done
    for k in $(seq 0 $((np - 1))); do
        (cd "$run/shares$np/$k" && exec /usr/bin/time -f "%e" -o wall "$korvan" >stdout.log 2>stderr.log) &
        pids+=($!)
    done
    for k in "${pids[@]}"; do wait "$k"; done
    for k in $(seq 0 $((np - 1))); do
        t=$(tail -n1 "$run/shares$np/$k/wall")
        slowest=$(echo "if ($t > $slowest) $t else $slowest" | bc -l)
    done
    rm -rf "$run/shares$np"
    echo "$slowest"
}

printf '%5s %10s %14s %9s %14s %14s  %s\n' procs wall_s ns_per_s_r_h speed-up \
    root_VmHWM_MB other_max_MB "report vs 1 process"
base_wall=
base_report=
for np in $procs; do
    dir=$run/np$np
    cp -r "$run/case" "$dir"
    start=$(date +%s.%N)
    status=0
    (cd "$dir" && mpiexec -n "$np" sh -c \
        'exec /usr/bin/time -f "%M" -o "rss.${PMI_RANK:-0}" "$0"' "$korvan" \
        >stdout.log 2>stderr.log) || status=$?
    end=$(date +%s.%N)
    wall=$(echo "$end - $start" | bc -l)
    if [ "$status" -ne 0 ]; then
        echo "$np processes: the run failed (status $status); see $dir" >&2
        exit 1
    fi
    root_kb=$(head -n1 "$dir/rss.0")
    other_kb=0
    for f in "$dir"/rss.*; do
        [ "$f" = "$dir/rss.0" ] && continue
        kb=$(head -n1 "$f")
        [ "$kb" -gt "$other_kb" ] && other_kb=$kb
    done
    strip_dates "$dir/korvan.out" >"$dir/report.nodates"
    if [ -z "$base_wall" ]; then
        base_wall=$wall
        base_report=$dir/report.nodates
        same="(reference)"
    elif cmp -s "$base_report" "$dir/report.nodates"; then
        same="identical"
    else
        same="DIFFERS: diff $base_report $dir/report.nodates"
    fi
    printf '%5d %10.2f %14.1f %9.2f %14.1f %14s  %s\n' "$np" "$wall" \
        "$(echo "$wall * 1000000000 / $work" | bc -l)" "$(echo "$base_wall / $wall" | bc -l)" \
        "$(echo "$root_kb / 1024" | bc -l)" \
        "$( [ "$other_kb" -gt 0 ] && printf '%.1f' "$(echo "$other_kb / 1024" | bc -l)" || echo -)" \
        "$same"
    if [ -n "$ceiling" ] && [ "$np" -gt 1 ]; then
        slowest=$(shares_side_by_side "$np")
        printf '%5s %10.2f %14s %9.2f  the %d shares side by side: slowest wall, its speed-up\n' \
            "" "$slowest" "" "$(echo "$base_wall / $slowest" | bc -l)" "$np"
    fi
done
echo "wall time includes start-up and set-up; peak memory is the maximum resident size per process"
