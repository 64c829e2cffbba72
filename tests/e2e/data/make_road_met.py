#!/usr/bin/env python3
"""Writes the synthetic surface and profile files of the main-road runs.

road.sfc / road.pfl: 30 January 2024 hour 1 to 1 February 2024 hour 24, 72
hours. Hours 1-6 and 19-24 of each day are stable, 7-18 convective. 30 January
hours 3 and 4 are calm (wind speed 0); 31 January hours 10 to 17 are missing
(temperature 999): 8 of 72 hours, above 10 percent. One profile level per hour.

east.sfc / east.pfl: 30 January 2024, 24 hours as the first day of the road
files but with the wind from 270 degrees, so that plumes travel along +x.
"""
import os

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


def stable(y, m, d, j, h, wd=230.0, ws=2.5):
    return (f"{y:02d} {m:02d} {d:02d} {j:3d} {h:02d} {-10.0 - h:7.1f} 0.200 -9.000 -9.000 "
            f"-999. 150. 40.0 0.100 1.00 0.20 {ws:5.2f} {wd:5.0f}. 10.0 275.0 2.0 NAD")


def convective(y, m, d, j, h, ta=285.0):
    return (f"{y:02d} {m:02d} {d:02d} {j:3d} {h:02d} {50.0 + 10 * h:7.1f} 0.400 1.000 "
            f"0.010 800. 400. -30.0 0.100 1.00 0.20  3.00   250. 10.0 {ta:5.1f} 2.0 NAD")


def level(y, m, d, h):
    return f"{y:02d} {m:02d} {d:02d} {h:02d}   10.0 1  230.0   2.50    5.0  12.0  0.20"


def road():
    sfc = [header()]
    pfl = []
    for (m, d, j) in ((1, 30, 30), (1, 31, 31), (2, 1, 32)):
        for h in range(1, 25):
            if 7 <= h <= 18:
                missing = (m, d) == (1, 31) and 10 <= h <= 17
                sfc.append(convective(24, m, d, j, h, ta=999.0 if missing else 285.0))
            else:
                calm = (m, d) == (1, 30) and h in (3, 4)
                sfc.append(stable(24, m, d, j, h, wd=0.0 if calm else 230.0,
                                  ws=0.0 if calm else 2.5))
            pfl.append(level(24, m, d, h))
    return sfc, pfl


def east():
    sfc = [header()]
    pfl = []
    for h in range(1, 25):
        if 7 <= h <= 18:
            sfc.append(convective(24, 1, 30, 30, h).replace("  250. ", "  270. "))
        else:
            sfc.append(stable(24, 1, 30, 30, h, wd=270.0))
        pfl.append(level(24, 1, 30, h).replace("230.0", "270.0"))
    return sfc, pfl


def write(name, lines):
    with open(os.path.join(HERE, name), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    sfc, pfl = road()
    write("road.sfc", sfc)
    write("road.pfl", pfl)
    sfc, pfl = east()
    write("east.sfc", sfc)
    write("east.pfl", pfl)
