"""Every benchmark of brindle, in one table.

    .venv/bin/python bench/run_all.py            full sizes (a few minutes)
    .venv/bin/python bench/run_all.py --quick    smaller sizes, for a quick look

`make bench` runs the first after installing the modules. Builds the C++
harness, then times the simulation engine, g(r) against its peers and the
peak memory of a large packing, one after the other so that they do not
compete for cores, and judges the results against the project's targets.
"""

import argparse
import datetime
import os
import platform
import sys
from importlib import metadata

import bench_engine
import bench_gauge
import bench_memory
from table import count, format_table, format_value

FULL = {"small_engine": False, "particles": 100_000, "draws": 100_000_000, "spheres": 1_000_000}
QUICK = {"small_engine": True, "particles": 20_000, "draws": 10_000_000, "spheres": 100_000}


def machine():
    model = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo")
                  if line.startswith("model name")), platform.processor())
    memory_kib = next(int(line.split()[1]) for line in open("/proc/meminfo") if line.startswith("MemTotal"))
    versions = []
    for package in ["numpy", "scipy", "freud-analysis"]:
        try:
            versions.append(f"{package} {metadata.version(package)}")
        except metadata.PackageNotFoundError:
            versions.append(f"{package} missing")
    return [
        datetime.datetime.now().astimezone().strftime("%Y-%m-%d %H:%M %Z"),
        f"{model}, {len(os.sched_getaffinity(0))} cores available, {memory_kib / 2**20:.1f} GiB memory",
        f"Python {platform.python_version()}, {', '.join(versions)}",
    ]


def targets(rows, draws):
    by_key = {row.key: row for row in rows}
    engine = by_key["engine.saturation"].value
    speedup = min(by_key["gauge.kdtree"].ratio, by_key["gauge.freud"].ratio)
    monte_carlo = by_key["gauge.mc"].value * 100_000_000 / draws
    scaled = "" if draws == 100_000_000 else f" (scaled from {count(draws)} draws)"
    return [
        ("RSA attempt near saturation under 100 ns, one core", format_value(engine, "ns"), engine < 100),
        ("grid method at least 2x faster than both peers", f"{speedup:.2f}x", speedup >= 2),
        ("Monte Carlo 1e8 draws under 2 s", format_value(monte_carlo, "s") + scaled, monte_carlo < 2),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quick", action="store_true", help="smaller sizes, well under a minute")
    args = parser.parse_args()
    sizes = QUICK if args.quick else FULL

    def progress(text):
        print(text, file=sys.stderr, flush=True)

    progress("engine: building and running the C++ harness ...")
    rows = bench_engine.rows(sizes["small_engine"])
    progress("g(r): grid and Monte Carlo methods against their peers ...")
    bench_gauge.ensure_peers()
    rows += bench_gauge.rows(particles=sizes["particles"], draws=sizes["draws"])
    progress("peak memory of a packing ...")
    rows += bench_memory.rows(sizes["spheres"])

    print()
    print("\n".join(machine()))
    if args.quick:
        print("--quick: smaller sizes, indicative only")
    print()
    print(format_table(rows))
    print()
    for name, measured, met in targets(rows, sizes["draws"]):
        print(f"{'met   ' if met else 'MISSED'}  {name:52} {measured}")


if __name__ == "__main__":
    main()
