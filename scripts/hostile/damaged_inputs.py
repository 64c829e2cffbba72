#!/usr/bin/env python3
"""Seeded generator of damaged inputs for the program, run case by case.

Each case is a small run (one POINT source, one discrete receptor, 1-hour
averages, flat terrain, the three days of tests/e2e/data/road.*) with one kind
of damage: surface or profile records, the hourly emission, background or
ozone file, a restart file, an event runstream, a MAXIFILE to be continued,
or an output name that is a device, FIFO or directory. Devices and FIFOs are
made inside the case's own directory; no case names a system file.

A case is a finding when the program crashes (a signal, a sanitizer report),
does not end within the time limit, mentions an internal error, or when its
status and its report disagree (status 0 with an error message or the
UN-successful end line; status 1 with the successful end line). With --mpi N
every case with a report is run again on N processes and the root's report
compared with that of one process.

    scripts/hostile/damaged_inputs.py --korvan build-san/korvan --cases 500 --seed 1

It is not part of the tests: it takes minutes and prints what it found.
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import stat
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "tests", "e2e", "data")

NASTY = ["0", "-1", "25", "99", "13", "32", "366", "367", "2147483647", "-2147483648",
         "1.2E8", "/", "x", "9999", "NaN", "1E40", "-9E38", "2147", "00", "1*", "3*1.0"]


def runstream(co="", so="", ou="", me="", ev=None, re_lines="   DISCCART  100.0  100.0\n"):
    text = ("CO STARTING\n   TITLEONE  Damaged input case\n   MODELOPT  CONC FLAT\n"
            "   AVERTIME  1 24\n   POLLUTID  OTHER\n   RUNORNOT  RUN\n" + co + "CO FINISHED\n"
            "SO STARTING\n   LOCATION  STK1  POINT  0.0  0.0\n"
            "   SRCPARAM  STK1  1.0  30.0  400.0  10.0  2.0\n" + so + "   SRCGROUP  ALL\n"
            "SO FINISHED\n")
    if ev is None:
        text += "RE STARTING\n" + re_lines + "RE FINISHED\n"
    text += ("ME STARTING\n   SURFFILE  met.sfc\n   PROFFILE  met.pfl\n"
             "   SURFDATA  22222  2024\n   UAIRDATA  11111  2024\n   PROFBASE  0.0\n" + me +
             "ME FINISHED\n")
    if ev is not None:
        text += "EV STARTING\n" + ev + "EV FINISHED\nOU STARTING\n   EVENTOUT  SOCONT\nOU FINISHED\n"
    else:
        text += "OU STARTING\n   RECTABLE  ALLAVE  FIRST\n" + ou + "OU FINISHED\n"
    return text


def read_lines(name):
    with open(os.path.join(DATA, name)) as f:
        return f.read().splitlines()


def hourly_lines(kind):
    """The 72 hours of an hourly emission, background or ozone file."""
    out = []
    for day in (30, 31, 32):
        mm, dd = (1, day) if day <= 31 else (2, 1)
        for hh in range(1, 25):
            if kind == "emis":
                out.append("SO HOUREMIS 24 %02d %02d %02d STK1 1.0 400.0 10.0" % (mm, dd, hh))
            else:
                out.append("24 %02d %02d %02d %.1f" % (mm, dd, hh, 20.0 + hh))
    return out


def damage_lines(rng, lines, first=0):
    """One random damage of a list of records (lines before `first` kept)."""
    lines = list(lines)
    k = rng.randrange(first, len(lines))
    what = rng.random()
    fields = lines[k].split()
    if what < 0.6 and fields:
        fields[rng.randrange(len(fields))] = rng.choice(NASTY)
        lines[k] = " ".join(fields)
    elif what < 0.7:
        lines[k] = " ".join(fields[:rng.randrange(len(fields) + 1)])
    elif what < 0.8:
        del lines[k]
    elif what < 0.9:
        lines.insert(k, lines[k])
    else:
        j = rng.randrange(first, len(lines))
        lines[k], lines[j] = lines[j], lines[k]
    return lines


def write(path, lines):
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def full_node(path):
    """A character device like the system's full device, made in the case's
    own directory; False when this process may not make one."""
    try:
        os.mknod(path, stat.S_IFCHR | 0o666, os.makedev(1, 7))
        return True
    except (PermissionError, OSError):
        return False


def make_case(rng, d, kind, base_save):
    sfc, pfl = read_lines("road.sfc"), read_lines("road.pfl")
    co = so = ou = me = ""
    ev = None
    if kind == "surface":
        sfc = damage_lines(rng, sfc, 1)
        ou = rng.choice(["", "   SEASONHR  ALL  season.out\n"])
        so = rng.choice(["", "   EMISFACT  STK1  HROFDY  24*1.0\n", "   EMISFACT  STK1  SHRDOW  288*1.0\n"])
    elif kind == "profile":
        pfl = damage_lines(rng, pfl)
        ou = rng.choice(["", "   SEASONHR  ALL  season.out\n"])
    elif kind in ("emis", "background"):
        lines = damage_lines(rng, hourly_lines(kind))
        if kind == "emis":
            write(os.path.join(d, "hrq.dat"), lines)
            so = "   HOUREMIS  hrq.dat  STK1\n"
        else:
            write(os.path.join(d, "bg.dat"), lines)
            so = rng.choice(["   BACKGRND  HOURLY  bg.dat\n",
                             "   BACKGRND  HOURLY  bg.dat\n   BACKGRND  SEASON  1 2 3 4\n"])
    elif kind == "event":
        if rng.random() < 0.5:
            sfc = damage_lines(rng, sfc, 1)
        else:
            pfl = damage_lines(rng, pfl)
        hour = rng.choice(["24", "12", "00", "25", "99", "01"])
        period = rng.choice(["1", "24", "3"])
        ev = ("   EVENTPER  E1  %s  ALL  240131%s\n"
              "   EVENTLOC  E1  XR= 100.0 YR= 100.0 0.0 0.0 0.0\n" % (period, hour))
    elif kind == "restart":
        data = bytearray(base_save)
        how = rng.random()
        if how < 0.4:
            at = rng.randrange(0, max(1, len(data) - 4)) & ~3
            v = rng.choice([0, -1, 25, 100000, 2147483647, -2147483648, 2147123124, 2024013100])
            data[at:at + 4] = (v & 0xFFFFFFFF).to_bytes(4, "little")
        elif how < 0.7:
            for _ in range(rng.randrange(1, 5)):
                data[rng.randrange(len(data))] = rng.randrange(256)
        else:
            data = data[:rng.randrange(len(data))]
        with open(os.path.join(d, "init.sav"), "wb") as f:
            f.write(bytes(data))
        co = "   INITFILE  init.sav\n"
        ou = "   MAXIFILE  1  ALL  0.0  maxi.out\n   MAXTABLE  ALLAVE  5\n"
        with open(os.path.join(d, "maxi.out"), "w") as f:
            f.write(base_maxi)
    elif kind == "maxifile":
        lines = base_maxi.splitlines()
        lines = damage_lines(rng, lines, 0)
        write(os.path.join(d, "maxi.out"), lines)
        with open(os.path.join(d, "init.sav"), "wb") as f:
            f.write(base_save)
        co = "   INITFILE  init.sav\n"
        ou = "   MAXIFILE  1  ALL  0.0  maxi.out\n"
    elif kind == "device":
        target = rng.choice(["full", "fifo", "dir", "link"])
        name = "out.dev"
        p = os.path.join(d, name)
        if target == "full" and not full_node(p):
            target = "dir"
        if target == "fifo":
            os.mkfifo(p)
        elif target == "dir":
            os.mkdir(p)
        elif target == "link":
            write(os.path.join(d, "kept.sav"), ["an earlier dump"])
            os.symlink("kept.sav", p)
        # A FIFO is only given to the save file, which refuses it at set-up;
        # any other writer would wait for a reader.
        if target == "fifo" or target == "link":
            co = "   SAVEFILE  %s\n" % name
        else:
            key = rng.choice(["SAVEFILE", "EVENTFIL", "MAXIFILE", "POSTFILE", "PLOTFILE", "SEASONHR"])
            if key in ("SAVEFILE", "EVENTFIL"):
                co = "   %s  %s\n" % (key, name)
            elif key == "MAXIFILE":
                ou = "   MAXIFILE  1  ALL  0.0  %s\n" % name
            elif key == "POSTFILE":
                ou = "   POSTFILE  1  ALL  PLOT  %s\n" % name
            elif key == "PLOTFILE":
                ou = "   PLOTFILE  1  ALL  FIRST  %s\n" % name
            else:
                ou = "   SEASONHR  ALL  %s\n" % name
    write(os.path.join(d, "met.sfc"), sfc)
    write(os.path.join(d, "met.pfl"), pfl)
    with open(os.path.join(d, "korvan.inp"), "w") as f:
        f.write(runstream(co, so, ou, me, ev))


base_maxi = ""


def run(korvan, d, limit, np=1):
    args = [korvan] if np == 1 else ["mpiexec", "-n", str(np), korvan]
    try:
        p = subprocess.run(args, cwd=d, capture_output=True, timeout=limit,
                           start_new_session=True)
        return p.returncode, p.stdout.decode(errors="replace") + p.stderr.decode(errors="replace")
    except subprocess.TimeoutExpired:
        return None, "timed out"


def masked(text):
    return re.sub(r"\d\d([/:])\d\d\1\d\d", "XX", text)


def judge(status, out, d):
    rep_path = os.path.join(d, "korvan.out")
    rep = open(rep_path, errors="replace").read() if os.path.exists(rep_path) else ""
    if status is None:
        return "hang"
    if status < 0 or status > 1:
        return "status %d" % status
    if "runtime error" in out or "AddressSanitizer" in out or "UndefinedBehavior" in out:
        return "sanitizer: " + next(l for l in out.splitlines()
                                    if "runtime error" in l or "Sanitizer" in l)[:160]
    if "internal error" in out or "internal error" in rep:
        return "internal error"
    if status == 0 and "Finishes UN-successfully" in rep:
        return "status 0 with UN-successful report"
    if status == 1 and "KORVAN Finishes Successfully" in rep:
        return "status 1 with successful report"
    if status == 0 and re.search(r"^ \w\w E\d\d\d ", rep, re.M):
        return "status 0 with an error message"
    return None


def without_process_lines(text):
    # The lines that name processes (and the message counts they add to)
    # differ by design between process counts.
    return "\n".join(l for l in masked(text).splitlines()
                     if "MPI" not in l and "Process" not in l and "Execution time" not in l
                     and not re.search(r" E90\d ", l) and "A Total of" not in l)


def one_case(korvan, work, seed, n, base_save, limit, mpi):
    rng = random.Random("%d-%d" % (seed, n))
    kind = rng.choice(["surface", "profile", "emis", "background", "event", "restart",
                       "maxifile", "device"])
    d = os.path.join(work, "case%05d" % n)
    os.mkdir(d)
    make_case(rng, d, kind, base_save)
    d2 = d + "-np"
    compare = mpi > 1 and kind != "device"
    if compare:
        shutil.copytree(d, d2, symlinks=True)
    status, out = run(korvan, d, limit)
    found = judge(status, out, d)
    if not found and compare:
        status2, out2 = run(korvan, d2, limit, mpi)
        found = judge(status2, out2, d2)
        if not found and status2 != status:
            found = "status %s on %d processes, %s on one" % (status2, mpi, status)
        rep1, rep2 = os.path.join(d, "korvan.out"), os.path.join(d2, "korvan.out")
        if not found and os.path.exists(rep1) and os.path.exists(rep2):
            if without_process_lines(open(rep1, errors="replace").read()) != \
                    without_process_lines(open(rep2, errors="replace").read()):
                found = "report on %d processes differs" % mpi
    if not found:
        shutil.rmtree(d, ignore_errors=True)
        shutil.rmtree(d2, ignore_errors=True)
    return n, kind, found, d, status


def main():
    global base_maxi
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--korvan", required=True)
    ap.add_argument("--cases", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--limit", type=int, default=60, help="seconds per run")
    ap.add_argument("--mpi", type=int, default=1, help="also compare with N processes")
    ap.add_argument("--keep", default=None, help="directory for the cases found")
    a = ap.parse_args()
    korvan = os.path.abspath(a.korvan)
    work = a.keep or tempfile.mkdtemp(prefix="korvan_hostile_")
    os.makedirs(work, exist_ok=True)

    # The sound restart file (the first two days) and the whole run's MAXIFILE.
    base = os.path.join(work, "base")
    os.mkdir(base)
    write(os.path.join(base, "met.sfc"), read_lines("road.sfc"))
    write(os.path.join(base, "met.pfl"), read_lines("road.pfl"))
    with open(os.path.join(base, "korvan.inp"), "w") as f:
        f.write(runstream(ou="   MAXIFILE  1  ALL  0.0  maxi.out\n   MAXTABLE  ALLAVE  5\n"))
    if run(korvan, base, a.limit)[0] != 0:
        sys.exit("the sound base run failed in " + base)
    base_maxi = open(os.path.join(base, "maxi.out")).read()
    with open(os.path.join(base, "korvan.inp"), "w") as f:
        f.write(runstream(co="   SAVEFILE  run.sav\n",
                          ou="   MAXIFILE  1  ALL  0.0  part.out\n   MAXTABLE  ALLAVE  5\n",
                          me="   STARTEND  24 01 30 01 24 01 31 24\n"))
    if run(korvan, base, a.limit)[0] != 0:
        sys.exit("the sound base dump failed in " + base)
    base_save = open(os.path.join(base, "run.sav"), "rb").read()

    findings = []
    tally = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as ex:
        futs = [ex.submit(one_case, korvan, work, a.seed, n, base_save, a.limit, a.mpi)
                for n in range(a.cases)]
        for fut in concurrent.futures.as_completed(futs):
            n, kind, found, d, status = fut.result()
            key = (kind, status)
            tally[key] = tally.get(key, 0) + 1
            if found:
                findings.append((n, kind, found, d))
                print("case %5d %-10s %s  (%s)" % (n, kind, found, d), flush=True)
    for (kind, status), count in sorted(tally.items(), key=str):
        print("  %-10s status %-4s %5d" % (kind, status, count))
    print("%d cases, seed %d, %d findings; cases kept under %s" %
          (a.cases, a.seed, len(findings), work))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
