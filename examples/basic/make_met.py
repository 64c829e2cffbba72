#!/usr/bin/env python3
"""Writes the synthetic surface and profile files of the example case.

met.sfc / met.pfl: 1 July 2024 hour 1 to 3 July 2024 hour 24, 72 hours, one
profile level (10 m) per hour. Each day: hours 1-5 and 22-24 stable with light
winds, hours 6-7 and 20-21 near-neutral with strong winds, hours 8-19
convective with the heat flux and mixing height rising to early afternoon.
The wind veers slowly through the day so the plumes sweep over the grids.
2 July hour 4 is calm (wind speed 0).
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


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


def wind_direction(day, h):
    # From the south-west at night, veering to the west by late afternoon.
    return 200.0 + 10.0 * day + 3.0 * h


def record(y, m, d, j, h, hflux, ustar, wstar, vptg, zic, zim, mol, ws, wd, ta):
    return (f"{y:02d} {m:02d} {d:02d} {j:3d} {h:02d} {hflux:7.1f} {ustar:5.3f} {wstar:6.3f} "
            f"{vptg:6.3f} {zic:5.0f}. {zim:5.0f}. {mol:8.1f} 0.100 1.00 0.20 {ws:5.2f} "
            f"{wd:5.0f}. 10.0 {ta:5.1f} 2.0 NAD")


def hour(day, h):
    """Surface values and the 10 m temperature (C) of hour h of day 0, 1 or 2."""
    wd = wind_direction(day, h)
    if 8 <= h <= 19:
        # Convective: sine-shaped heat flux peaking at 13-14.
        s = math.sin(math.pi * (h - 7) / 13.0)
        hflux = 40.0 + 260.0 * s
        zic = 200.0 + 1400.0 * s
        ustar = 0.35 + 0.1 * s
        wstar = (9.81 / 295.0 * hflux / 1200.0 * zic) ** (1.0 / 3.0)
        mol = -(ustar ** 3) * 295.0 * 1200.0 / (0.4 * 9.81 * hflux)
        ws = 3.0 + 1.5 * s
        t = 22.0 + 8.0 * s
        return dict(hflux=hflux, ustar=ustar, wstar=wstar, vptg=0.010, zic=zic, zim=400.0,
                    mol=mol, ws=ws, wd=wd, ta=t + 273.15), ws, wd, t
    if h in (6, 7, 20, 21):
        # Near-neutral: overcast and windy, a very long Monin-Obukhov length.
        return dict(hflux=-5.0, ustar=0.65, wstar=-9.0, vptg=-9.0, zic=-999.0, zim=900.0,
                    mol=3500.0, ws=7.5, wd=wd, ta=292.0), 7.5, wd, 18.85
    # Stable: light winds under a clear night sky.
    calm = day == 1 and h == 4
    ws = 0.0 if calm else 2.0 + 0.1 * (h % 5)
    return dict(hflux=-12.0 - h % 4, ustar=0.18, wstar=-9.0, vptg=-9.0, zic=-999.0,
                zim=130.0, mol=35.0, ws=ws, wd=0.0 if calm else wd, ta=288.0), \
        ws, 0.0 if calm else wd, 14.85


def example():
    sfc = [header()]
    pfl = []
    for day, (m, d, j) in enumerate(((7, 1, 183), (7, 2, 184), (7, 3, 185))):
        for h in range(1, 25):
            v, ws, wd, t = hour(day, h)
            sfc.append(record(24, m, d, j, h, **v))
            # Sigma-theta and sigma-w are left missing: the model uses its own
            # turbulence profiles.
            pfl.append(f"24 {m:02d} {d:02d} {h:02d}   10.0 1 {wd:6.1f} {ws:6.2f} {t:6.2f}"
                       f"  99.0  99.00")
    return sfc, pfl


def write(directory, name, lines):
    with open(os.path.join(directory, name), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else HERE
    sfc, pfl = example()
    write(out, "met.sfc", sfc)
    write(out, "met.pfl", pfl)
