#!/usr/bin/env python3
"""Writes a scalable case into a directory: korvan.inp, met.sfc and met.pfl.

    make_scale_case.py DIR SOURCES RECEPTORS HOURS [TYPE [fast]]

TYPE is point (the default), area (100 m by 60 m rectangles), poly (polygons
of 20 vertices) or pit (120 m by 60 m open pits); "fast" adds the FASTAREA
option. SOURCES sources spread over a 4 km square, RECEPTORS discrete receptors
on a square pattern over a 20 km square (flat terrain), HOURS hours of
meteorology from 1 January 2024 hour 1. Hours 1-6 and 19-24 of each day are
stable, 7-18 convective; the wind direction turns through the day so every
part of the receptor field is reached. No calm or missing hours: every hour is
computed.
"""
import math
import os
import sys


def header():
    line = [" "] * 98

    def put(col, text):
        for i, c in enumerate(text):
            line[col - 1 + i] = c
    put(1, "   45.000N")
    put(11, "   90.000W")
    put(31, "UA_ID:")
    put(38, "11111".rjust(8))
    put(48, "SF_ID:")
    put(55, "22222".rjust(8))
    put(65, "OS_ID:")
    put(93, "V50000")
    return "".join(line).rstrip()


DAYS_IN_MONTH = (31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31)  # 2024


def dates(hours):
    m, d, j, h = 1, 1, 1, 0
    for _ in range(hours):
        h += 1
        if h > 24:
            h = 1
            d += 1
            j += 1
            if d > DAYS_IN_MONTH[m - 1]:
                d = 1
                m += 1
        yield m, d, j, h


def met(hours):
    sfc = [header()]
    pfl = []
    for n, (m, d, j, h) in enumerate(dates(hours)):
        wd = (200.0 + 7.0 * n) % 360.0 or 360.0
        if 7 <= h <= 18:
            s = math.sin(math.pi * (h - 6) / 13.0)
            hflux = 30.0 + 200.0 * s
            zic = 300.0 + 1000.0 * s
            ustar = 0.35 + 0.1 * s
            wstar = (9.81 / 280.0 * hflux / 1200.0 * zic) ** (1.0 / 3.0)
            mol = -(ustar ** 3) * 280.0 * 1200.0 / (0.4 * 9.81 * hflux)
            ws = 3.0 + 1.5 * s
            sfc.append(f"24 {m:02d} {d:02d} {j:3d} {h:02d} {hflux:7.1f} {ustar:5.3f} {wstar:6.3f} "
                       f"0.010 {zic:5.0f}. 400. {mol:8.1f} 0.100 1.00 0.20 {ws:5.2f} {wd:5.0f}. "
                       f"10.0 280.0 2.0 NAD")
        else:
            ws = 2.0 + 0.2 * (h % 4)
            sfc.append(f"24 {m:02d} {d:02d} {j:3d} {h:02d}   -12.0 0.200 -9.000 -9.000  -999.   "
                       f"160.     45.0 0.100 1.00 0.20 {ws:5.2f} {wd:5.0f}. 10.0 272.0 2.0 NAD")
        pfl.append(f"24 {m:02d} {d:02d} {h:02d}   10.0 1 {wd:6.1f} {ws:6.2f}   2.00  99.0  99.00")
    return sfc, pfl


def source_lines(kind, name, x, y, i):
    """The LOCATION line and the parameter lines of one source."""
    if kind == "area":
        return ([f"SO LOCATION {name} AREA {x:.1f} {y:.1f} 0.0"],
                [f"SO SRCPARAM {name} 0.001 {2.0 + i % 5:.1f} 100.0 60.0 {10.0 * (i % 9):.1f}"])
    if kind == "poly":
        corners = []
        for k in range(20):
            r = 60.0 if k % 2 == 0 else 30.0  # a star: concave
            a = 2.0 * math.pi * k / 20
            corners.append(f"{x + r * math.sin(a):.2f} {y + r * math.cos(a):.2f}")
        # The first vertex is the source's location.
        return ([f"SO LOCATION {name} AREAPOLY {corners[0]} 0.0"],
                [f"SO SRCPARAM {name} 0.0005 {1.0 + i % 4:.1f} 20"] +
                [f"SO AREAVERT {name} " + " ".join(corners[k:k + 5]) for k in range(0, 20, 5)])
    if kind == "pit":
        return ([f"SO LOCATION {name} OPENPIT {x:.1f} {y:.1f} 0.0"],
                [f"SO SRCPARAM {name} 0.001 2.0 120.0 60.0 72000.0 {10.0 * (i % 9):.1f}"])
    hs = 20.0 + 13.0 * (i % 11)
    return ([f"SO LOCATION {name} POINT {x:.1f} {y:.1f} 0.0"],
            [f"SO SRCPARAM {name} {10.0 + i % 7:.1f} {hs:.1f} "
             f"{400.0 + 5.0 * (i % 9):.1f} {8.0 + i % 5:.1f} {1.0 + 0.25 * (i % 8):.2f}"])


def control(sources, receptors, kind="point", fast=False):
    lines = ["CO STARTING",
             f"CO TITLEONE Scaling case: {sources} {kind} sources, {receptors} receptors",
             "CO MODELOPT CONC FASTAREA" if fast else "CO MODELOPT DFAULT CONC",
             "CO AVERTIME 1 3 24 PERIOD",
             "CO POLLUTID CO",
             "CO RUNORNOT RUN",
             "CO FINISHED",
             "SO STARTING"]
    side = max(1, math.ceil(math.sqrt(sources)))
    params = []
    for i in range(sources):
        x = -2000.0 + 4000.0 * ((i % side) + 0.5) / side
        y = -2000.0 + 4000.0 * ((i // side) + 0.5) / side
        loc, par = source_lines(kind, f"S{i + 1:05d}", x, y, i)
        lines += loc
        params += par
    lines += params
    lines += ["SO SRCGROUP ALL", "SO FINISHED", "RE STARTING"]
    side = max(1, math.ceil(math.sqrt(receptors)))
    for i in range(receptors):
        x = -10000.0 + 20000.0 * ((i % side) + 0.5) / side
        y = -10000.0 + 20000.0 * ((i // side) + 0.5) / side
        lines.append(f"RE DISCCART {x:.1f} {y:.1f} 0.0 0.0")
    lines += ["RE FINISHED",
              "ME STARTING",
              "ME SURFFILE met.sfc",
              "ME PROFFILE met.pfl",
              "ME SURFDATA 22222 2024",
              "ME UAIRDATA 11111 2024",
              "ME PROFBASE 0.0",
              "ME FINISHED",
              "OU STARTING",
              "OU RECTABLE ALLAVE FIRST SECOND",
              "OU MAXTABLE ALLAVE 10",
              "OU FINISHED"]
    return lines


def write(directory, name, lines):
    with open(os.path.join(directory, name), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    if len(sys.argv) not in (5, 6, 7) or (len(sys.argv) > 5 and sys.argv[5] not in
                                          ("point", "area", "poly", "pit")) or (
            len(sys.argv) == 7 and sys.argv[6] != "fast"):
        sys.exit(__doc__)
    out, nsrc, nrec, nhrs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    kind = sys.argv[5] if len(sys.argv) > 5 else "point"
    fast = len(sys.argv) == 7
    os.makedirs(out, exist_ok=True)
    sfc, pfl = met(nhrs)
    write(out, "met.sfc", sfc)
    write(out, "met.pfl", pfl)
    write(out, "korvan.inp", control(nsrc, nrec, kind, fast))
