#!/usr/bin/env python3
"""Writes the synthetic surface and profile files of the hourly-reader tests.

day.sfc / day.pfl: 5 March 2016, 24 hours. Hours 1-6 and 17-24 are stable,
7-16 convective; hour 3 has a wind direction of 0, hour 9 a gradient above the
mixing height of 0.001, hour 12 is calm, hour 14 missing (temperature 999).
Hours 8, 9 and 20 have three profile levels, the others one.

years.sfc / years.pfl: 31 December 2016 hours 22 to 24, the header repeated,
1 January 2017 hours 1 to 3. years_id.sfc repeats the header with another
surface station.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def header(sf_id="22222", ua_id="11111"):
    line = [" "] * 98
    def put(col, text):
        for i, c in enumerate(text):
            line[col - 1 + i] = c
    put(1, "   45.000N")
    put(11, "   90.000W")
    put(31, "UA_ID:")
    put(38, ua_id.rjust(8))
    put(48, "SF_ID:")
    put(55, sf_id.rjust(8))
    put(65, "OS_ID:")
    put(93, "V50000")
    return "".join(line).rstrip()


def stable(y, m, d, j, h, wd=230.0, ws=2.5):
    return (f"{y:02d} {m:02d} {d:02d} {j:3d} {h:02d} {-10.0 - h:7.1f} 0.200 -9.000 -9.000 "
            f"-999. 150. 40.0 0.100 1.00 0.20 {ws:5.2f} {wd:5.0f}. 10.0 275.0 2.0 NAD")


def convective(y, m, d, j, h, ptg=0.010, ws=3.0, wd=250.0, ta=285.0):
    return (f"{y:02d} {m:02d} {d:02d} {j:3d} {h:02d} {50.0 + 10 * h:7.1f} 0.400 1.000 "
            f"{ptg:6.3f} 800. 400. -30.0 0.100 1.00 0.20 {ws:5.2f} {wd:5.0f}. 10.0 "
            f"{ta:5.1f} 2.0 NAD")


def level(y, m, d, h, ht, top, wd, ws, tt, sth, sw):
    return f"{y:02d} {m:02d} {d:02d} {h:02d} {ht:6.1f} {top} {wd:6.1f} {ws:6.2f} {tt:6.1f} {sth:5.1f} {sw:5.2f}"


def day():
    sfc = [header()]
    pfl = []
    for h in range(1, 25):
        if 7 <= h <= 16:
            kw = {}
            if h == 9:
                kw["ptg"] = 0.001
            if h == 12:
                kw["ws"] = 0.0
                kw["wd"] = 0.0
            if h == 14:
                kw["ta"] = 999.0
            sfc.append(convective(16, 3, 5, 65, h, **kw))
        else:
            sfc.append(stable(16, 3, 5, 65, h, wd=0.0 if h == 3 else 230.0))
        if h in (8, 9, 20):
            pfl.append(level(16, 3, 5, h, 10.0, 0, 0.0, 3.0, 12.0, 10.0, 0.30))
            pfl.append(level(16, 3, 5, h, 60.0, 0, 240.0, 4.0, 99.0, 8.0, 0.25))
            pfl.append(level(16, 3, 5, h, 100.0, 1, 250.0, 5.0, 10.5, 99.0, 0.01))
        else:
            pfl.append(level(16, 3, 5, h, 10.0, 1, 230.0, 2.5, 5.0, 12.0, 0.20))
    return sfc, pfl


def years(sf_id="22222"):
    sfc = [header()]
    pfl = []
    for h in (22, 23, 24):
        sfc.append(stable(16, 12, 31, 366, h))
        pfl.append(level(16, 12, 31, h, 10.0, 1, 230.0, 2.5, 5.0, 12.0, 0.20))
    sfc.append(header(sf_id=sf_id))
    for h in (1, 2, 3):
        sfc.append(stable(17, 1, 1, 1, h))
        pfl.append(level(17, 1, 1, h, 10.0, 1, 230.0, 2.5, 5.0, 12.0, 0.20))
    return sfc, pfl


def write(name, lines):
    with open(os.path.join(HERE, name), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    s, p = day()
    write("day.sfc", s)
    write("day.pfl", p)
    s, p = years()
    write("years.sfc", s)
    write("years.pfl", p)
    s, _ = years(sf_id="33333")
    write("years_id.sfc", s)
