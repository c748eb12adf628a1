#!/usr/bin/env python3
"""Benchmark: times `korventa /Q` over synthetic BBS trees against a floor.

For each size (files) a deterministic tree is laid out once by `mkbbs
synthetic` (seed 1) under the work directory; then KORVENTA and the floor
program (walk the download directories, read every FILES.BBS, write as many
bytes as KORVENTA wrote) each run once to warm up and five times measured
(wall time, CPU time, peak resident memory), taking turns run by run, so a
change of the machine's load falls on both alike. The load average at the
start of every measured run is recorded and printed with it. Medians and
ratios are printed.

With --one-thread KORVENTA also runs with KORVENTA_THREADS=1 in every turn,
and the table shows how its wall time compares with the threaded run.

usage: scripts/bench.py [--work DIR] [--sizes 50000,200000,800000] [--runs 5]
                        [--one-thread]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build-bench", "bin")

CONFIG = r"""AreaDat      C:\MAX\AREA.DAT
Title        Benchmark BBS
AllFileList  Sysop/* ALL
AllFileList  Normal RECENT 30D /K
NewFileList  Normal NEWFILES 14D
EmiFileList  Normal EMISSION 200
GblFileList  Normal
BbsFileList  Normal KORVENTA 100
DupFileList  Sysop/*
OrpFileList  Hidden/*
OKFileList   Normal OKLIST /L
IpfFileList  Normal
Ip2FileList  Sysop IP2
FilFilePath  Hidden/* C:\MAX\NEWBBS\
"""


def run_measured(cmd, cwd, env):
    load = os.getloadavg()[0]
    start = time.monotonic()
    proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    code = os.waitstatus_to_exitcode(status)
    return {"wall": wall, "cpu": usage.ru_utime + usage.ru_stime,
            "rss": usage.ru_maxrss / 1024.0, "code": code, "load": load}


def out_bytes(*dirs):
    total = 0
    for d in dirs:
        for name in os.listdir(d):
            p = os.path.join(d, name)
            if os.path.isfile(p):
                total += os.path.getsize(p)
    return total


def tree(work, size):
    base = os.path.join(work, str(size))
    bbs = os.path.join(base, "bbs")
    if not os.path.exists(os.path.join(base, "done")):
        shutil.rmtree(base, ignore_errors=True)
        os.makedirs(bbs)
        print(f"laying out {size} files ...", flush=True)
        env = dict(os.environ, SOURCE_DATE_EPOCH="1765000000")
        subprocess.run([os.path.join(BIN, "mkbbs"), "synthetic", bbs, "1", str(size)],
                       check=True, env=env)
        os.makedirs(os.path.join(bbs, "MAX", "NEWBBS"), exist_ok=True)
        with open(os.path.join(bbs, "MAX", "KORVENTA.CFG"), "w") as f:
            f.write(CONFIG)
        open(os.path.join(base, "done"), "w").close()
    return base, bbs


def measure(work, size, runs, one_thread):
    base, bbs = tree(work, size)
    lists = os.path.join(base, "lists")
    shutil.rmtree(lists, ignore_errors=True)
    os.makedirs(lists)
    env = dict(os.environ, OS2_DRIVE_C=bbs, SOURCE_DATE_EPOCH="1765000000")
    env1 = dict(env, KORVENTA_THREADS="1")
    cmd = [os.path.join(BIN, "korventa"), r"@C:\MAX\KORVENTA.CFG", "/Q"]

    def program(e):
        r = run_measured(cmd, lists, e)
        if r["code"] != 0:
            sys.exit(f"korventa ended with exit code {r['code']}")
        return r

    program(env)  # warm-up; it also tells how many bytes the floor writes
    written = out_bytes(lists, os.path.join(bbs, "MAX", "NEWBBS"))
    floor_cmd = [os.path.join(BIN, "benchfloor"), os.path.join(bbs, "FILES"), str(written),
                 os.path.join(base, "floor.out")]
    run_measured(floor_cmd, base, env)
    if one_thread:
        program(env1)
    kv, fl, kv1 = [], [], []
    # Turns: the program, (the program on one thread,) the floor; one of
    # each per turn.
    for i in range(runs):
        kv.append(program(env))
        if one_thread:
            kv1.append(program(env1))
        fl.append(run_measured(floor_cmd, base, env))
        line = (f"  {size} run {i + 1}: korventa {kv[-1]['wall']:.2f} s "
                f"(cpu {kv[-1]['cpu']:.2f}, load {kv[-1]['load']:.2f})")
        if one_thread:
            line += (f", one thread {kv1[-1]['wall']:.2f} s "
                     f"(cpu {kv1[-1]['cpu']:.2f}, load {kv1[-1]['load']:.2f})")
        line += (f", floor {fl[-1]['wall']:.2f} s "
                 f"(cpu {fl[-1]['cpu']:.2f}, load {fl[-1]['load']:.2f})")
        print(line, flush=True)
    med = lambda rows, k: statistics.median(r[k] for r in rows)
    row = {
        "size": size, "written": written,
        "wall": med(kv, "wall"), "cpu": med(kv, "cpu"), "rss": max(r["rss"] for r in kv),
        "fwall": med(fl, "wall"), "fcpu": med(fl, "cpu"),
        "load": med(kv + fl + kv1, "load"),
    }
    if one_thread:
        row["wall1"] = med(kv1, "wall")
    return row


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", default="/tmp/korventa-bench")
    ap.add_argument("--sizes", default="50000,200000,800000")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--one-thread", action="store_true",
                    help="also time KORVENTA with KORVENTA_THREADS=1")
    a = ap.parse_args()
    subprocess.run(["cmake", "-S", ROOT, "-B", os.path.join(ROOT, "build-bench"),
                    "-DCMAKE_BUILD_TYPE=Release", "-DKORVENTA_TESTS=OFF"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", os.path.join(ROOT, "build-bench"), "-j",
                    str(os.cpu_count()), "--target", "korventa", "mkbbs", "benchfloor"],
                   check=True, stdout=subprocess.DEVNULL)
    rows = [measure(a.work, int(s), a.runs, a.one_thread) for s in a.sizes.split(",")]
    # The ratio is of wall times; the CPU columns show how much of it was the
    # program's own work when other processes compete for the cores.
    # The load column is the median of the one-minute load average at the
    # start of the measured runs.
    head = (f"{'files':>8} {'wall s':>8} {'cpu s':>8} {'peak MB':>8} {'floor s':>8} "
            f"{'ratio':>6} {'floor cpu':>9} {'cpu ratio':>9} {'out MB':>7} {'load':>5}")
    if a.one_thread:
        head += f" {'1 thread s':>10} {'/1 thread':>9}"
    print(head)
    for r in rows:
        line = (f"{r['size']:>8} {r['wall']:>8.2f} {r['cpu']:>8.2f} {r['rss']:>8.1f} "
                f"{r['fwall']:>8.2f} {r['wall'] / r['fwall']:>6.2f} {r['fcpu']:>9.2f} "
                f"{r['cpu'] / r['fcpu']:>9.2f} {r['written'] / 1e6:>7.1f} {r['load']:>5.2f}")
        if a.one_thread:
            line += f" {r['wall1']:>10.2f} {r['wall'] / r['wall1']:>9.2f}"
        print(line)
    by = {r["size"]: r for r in rows}
    if 200000 in by and 800000 in by:
        print(f"800,000 / 200,000 files: {by[800000]['wall'] / by[200000]['wall']:.2f} x")


if __name__ == "__main__":
    main()
