#!/usr/bin/env python3
"""Runs the readers of docs/result-files.md on the result files of a small
end-to-end case and compares what they read with the report of the run.

Arguments: the program, the guide, the directory of the test data.
Exit status 77 (skipped) when python3 lacks a package the readers use.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

try:
    import numpy as np
    import pandas  # noqa: F401
    import scipy.io  # noqa: F401
except ImportError as e:
    print(f"skipped: {e.name} is not installed (scripts/install-deps.sh installs it)")
    sys.exit(77)

PROGRAM, GUIDE, DATA = (os.path.abspath(a) for a in sys.argv[1:4])

CASE = """CO STARTING
   TITLEONE  Result files read by the documented readers
   MODELOPT  CONC FLAT
   AVERTIME  1 24 PERIOD
   POLLUTID  OTHER
   RUNORNOT  RUN
CO FINISHED
SO STARTING
   LOCATION  STK1  POINT  0.0  0.0
   SRCPARAM  STK1  100.0  30.0  400.0  10.0  2.0
   SRCGROUP  ALL
SO FINISHED
RE STARTING
   GRIDCART  CAR1  STA
             XYINC  -1000.0  5  500.0  -1000.0  4  500.0
   GRIDCART  CAR1  END
   DISCCART  150.0  -250.0
   DISCCART  -300.0  400.0
RE FINISHED
ME STARTING
   SURFFILE  met.sfc
   PROFFILE  met.pfl
   SURFDATA  22222  2024
   UAIRDATA  11111  2024
   PROFBASE  0.0
ME FINISHED
OU STARTING
   RECTABLE  ALLAVE  FIRST
   PLOTFILE  1  ALL  FIRST  high1.plt
   PLOTFILE  PERIOD  ALL  period.plt
   POSTFILE  1  ALL  PLOT  post1.pst
   POSTFILE  24  ALL  UNFORM  post24.bin
   POSTFILE  PERIOD  ALL  PLOT  period.pst
OU FINISHED
"""
RECEPTORS = 22  # 5 x 4 grid points and 2 discrete receptors

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


def blocks(text, lang):
    return re.findall(r"```" + lang + r"\n(.*?)```", text, re.S)


with open(GUIDE) as f:
    guide = f.read()

work = tempfile.mkdtemp(prefix="korvan_guide_")
try:
    with open(os.path.join(work, "korvan.inp"), "w") as f:
        f.write(CASE)
    shutil.copy(os.path.join(DATA, "e2e", "data", "road.sfc"), os.path.join(work, "met.sfc"))
    shutil.copy(os.path.join(DATA, "e2e", "data", "road.pfl"), os.path.join(work, "met.pfl"))
    run = subprocess.run([PROGRAM], cwd=work, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, timeout=120)
    check(run.returncode == 0, f"the case runs (status {run.returncode})")
    os.chdir(work)
    with open("korvan.out") as f:
        report = f.read()

    # The report's summaries: the highest 1-hour and 24-hour values with their
    # dates and places, and the ten highest period averages.
    def highest(label):
        m = re.search(label + r" RESULTS \*\*\*.*?HIGH   1ST HIGH VALUE IS +([\d.]+)[a-z]? +ON (\d{8}): "
                      r"AT \( *([-\d.]+), *([-\d.]+),", report, re.S)
        return float(m.group(1)), m.group(2), float(m.group(3)), float(m.group(4))

    one_hour = highest(" 1-HR")
    day = highest("24-HR")
    period_block = report[report.index("THE SUMMARY OF MAXIMUM PERIOD"):]
    period_top = [float(v) for v in
                  re.findall(r"HIGHEST VALUE IS +([\d.]+) AT", period_block)[:10]]

    # The readers of the guide, as the guide has them.
    space = {}
    for code in blocks(guide, "python"):
        exec(code, space)
    read = space["read_result_file"]
    plot_cols, post_cols = space["PLOT_COLUMNS"], space["POST_COLUMNS"]

    # Short-term PLOTFILE: the highest value, its date and place as the report.
    high = read("high1.plt", plot_cols)
    check(len(high) == RECEPTORS, "one PLOTFILE line per receptor")
    top = high.loc[high.VALUE.idxmax()]
    check((top.VALUE, str(top.DATE), top.X, top.Y) == one_hour,
          f"PLOTFILE highest {tuple(top[['VALUE', 'DATE', 'X', 'Y']])} == report {one_hour}")
    check(high.NETID.isna().sum() == 2 and (high.NETID.dropna() == "CAR1").all(),
          "the discrete receptors have a blank NET ID, the grid CAR1")
    # Every date lands in the DATE column: YYMMDDHH, or 0 where the receptor
    # never had a value (the one on the stack).
    dated = high.DATE.str.fullmatch(r"\d{8}")
    check(dated.all() or ((high.DATE[~dated] == "0") & (high.VALUE[~dated] == 0)).all(),
          f"dates in the DATE column {high.DATE.tolist()}")

    # POSTFILE PLOT: each receptor's highest hour is the PLOTFILE's value.
    post = read("post1.pst", post_cols)
    check(len(post) == 72 * RECEPTORS, "72 hours of every receptor")
    by_receptor = post.groupby(["X", "Y"], sort=False).VALUE.max()
    high_values = high.set_index(["X", "Y"]).VALUE
    check(np.array_equal(by_receptor.loc[high_values.index].to_numpy(), high_values.to_numpy()),
          "POSTFILE maxima per receptor == PLOTFILE values")

    # PERIOD PLOTFILE and PERIOD POSTFILE: the report's ten highest averages.
    period = read("period.plt", post_cols)
    check(sorted(period.VALUE, reverse=True)[:10] == period_top,
          f"PERIOD PLOTFILE highest values == report {period_top}")
    period_post = read("period.pst", post_cols)
    check(period_post.VALUE.tolist() == period.VALUE.tolist(), "PERIOD POSTFILE == PLOTFILE")

    # UNFORM POSTFILE of 24-hour values, by scipy and by the numpy dtype.
    dates, hours, groups, values = space["read_unform_postfile"]("post24.bin", RECEPTORS)
    check(len(dates) == 3 and (hours == 24).all() and groups == ["ALL"] * 3,
          f"three 24-hour records of ALL ({dates}, {hours}, {groups})")
    check(values.shape == (3, 1, RECEPTORS), f"values by record, type, receptor {values.shape}")
    best = np.unravel_index(values.argmax(), values.shape)
    rec = best[2]
    check((round(float(values.max()), 5), f"{dates[best[0]]:08d}", high.X[rec], high.Y[rec]) == day,
          f"UNFORM highest 24-hour value == report {day}")
    r = space["read_unform_postfile_numpy"]("post24.bin", RECEPTORS)
    check(np.array_equal(r["values"], values) and list(r["date"]) == list(dates),
          "numpy dtype reads what scipy reads")

    # The awk line: the grid CAR1 as X Y value, row by row, for GDAL's XYZ driver.
    awk = [b for b in blocks(guide, "sh") if "awk" in b]
    check(len(awk) == 1, "one awk line in the guide")
    subprocess.run(["sh", "-c", awk[0]], check=True)
    with open("car1.xyz") as f:
        xyz = [tuple(float(v) for v in line.split()) for line in f]
    grid = high[high.NETID == "CAR1"]
    check(xyz == list(zip(grid.X, grid.Y, grid.VALUE)), "awk gives X Y value of CAR1")
    ys = [p[1] for p in xyz]
    check(len(xyz) == 20 and all(len(p) == 3 for p in xyz), "20 points of three numbers")
    check(ys == sorted(ys) and all(xyz[i][0] < xyz[i + 1][0] for i in range(len(xyz) - 1)
                                   if ys[i] == ys[i + 1]), "rows together, X rising in a row")
finally:
    os.chdir("/")
    shutil.rmtree(work, ignore_errors=True)

print("all checks passed" if not failures else f"{len(failures)} checks failed")
sys.exit(1 if failures else 0)
