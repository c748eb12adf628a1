#!/usr/bin/env python3
"""Benchmark: times `korventa /Q` over synthetic BBS trees against a floor.

For each size (files) a deterministic tree is laid out once by `mkbbs
synthetic` (seed 1) under the work directory; then KORVENTA runs once to
warm up and five times measured (wall time, CPU time, peak resident memory),
and the floor program (walk the download directories, read every FILES.BBS,
write as many bytes as KORVENTA wrote) runs the same way. Medians and ratios
are printed.

usage: scripts/bench.py [--work DIR] [--sizes 50000,200000,800000] [--runs 5]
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
    start = time.monotonic()
    proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    code = os.waitstatus_to_exitcode(status)
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, code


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


def measure(work, size, runs):
    base, bbs = tree(work, size)
    lists = os.path.join(base, "lists")
    shutil.rmtree(lists, ignore_errors=True)
    os.makedirs(lists)
    env = dict(os.environ, OS2_DRIVE_C=bbs, SOURCE_DATE_EPOCH="1765000000")
    cmd = [os.path.join(BIN, "korventa"), r"@C:\MAX\KORVENTA.CFG", "/Q"]
    kv = []
    for i in range(runs + 1):
        r = run_measured(cmd, lists, env)
        if r[3] != 0:
            sys.exit(f"korventa ended with exit code {r[3]}")
        if i:
            kv.append(r)
    written = out_bytes(lists, os.path.join(bbs, "MAX", "NEWBBS"))
    floor_cmd = [os.path.join(BIN, "benchfloor"), os.path.join(bbs, "FILES"), str(written),
                 os.path.join(base, "floor.out")]
    fl = [run_measured(floor_cmd, base, env) for _ in range(runs + 1)][1:]
    med = lambda rows, k: statistics.median(r[k] for r in rows)
    return {
        "size": size, "written": written,
        "wall": med(kv, 0), "cpu": med(kv, 1), "rss": max(r[2] for r in kv),
        "fwall": med(fl, 0), "fcpu": med(fl, 1),
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", default="/tmp/korventa-bench")
    ap.add_argument("--sizes", default="50000,200000,800000")
    ap.add_argument("--runs", type=int, default=5)
    a = ap.parse_args()
    subprocess.run(["cmake", "-S", ROOT, "-B", os.path.join(ROOT, "build-bench"),
                    "-DCMAKE_BUILD_TYPE=Release", "-DKORVENTA_TESTS=OFF"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", os.path.join(ROOT, "build-bench"), "-j",
                    str(os.cpu_count()), "--target", "korventa", "mkbbs", "benchfloor"],
                   check=True, stdout=subprocess.DEVNULL)
    rows = [measure(a.work, int(s), a.runs) for s in a.sizes.split(",")]
    # The ratio is of wall times; the CPU columns show how much of it was the
    # program's own work when other processes compete for the cores.
    print(f"{'files':>8} {'wall s':>8} {'cpu s':>8} {'peak MB':>8} {'floor s':>8} "
          f"{'ratio':>6} {'floor cpu':>9} {'cpu ratio':>9} {'out MB':>7}")
    for r in rows:
        print(f"{r['size']:>8} {r['wall']:>8.2f} {r['cpu']:>8.2f} {r['rss']:>8.1f} "
              f"{r['fwall']:>8.2f} {r['wall'] / r['fwall']:>6.2f} {r['fcpu']:>9.2f} "
              f"{r['cpu'] / r['fcpu']:>9.2f} {r['written'] / 1e6:>7.1f}")
    by = {r["size"]: r for r in rows}
    if 200000 in by and 800000 in by:
        print(f"800,000 / 200,000 files: {by[800000]['wall'] / by[200000]['wall']:.2f} x")


if __name__ == "__main__":
    main()
