"""Builds and runs the C++ harness bench_engine.cpp and returns its rows.

    .venv/bin/python bench/bench_engine.py [--small]

The harness is built in Release mode into build/bench with the cmake and
ninja of the running interpreter's environment, then run with --json.
"""

import argparse
import json
import os
import subprocess
import sys
from pathlib import Path

from table import Row, count, format_table

ROOT = Path(__file__).resolve().parent.parent
BUILD = ROOT / "build" / "bench"


def build():
    env = dict(os.environ, PATH=f"{Path(sys.executable).parent}{os.pathsep}{os.environ.get('PATH', '')}")
    quiet = {"env": env, "check": True, "stdout": subprocess.DEVNULL}
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(BUILD), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DBRINDLE_BUILD_MODULES=OFF", "-DBRINDLE_BUILD_BENCHMARKS=ON"], **quiet)
    subprocess.run(["cmake", "--build", str(BUILD), "--target", "bench_engine"], **quiet)
    return BUILD / "bench_engine"


def measure(small=False):
    command = [str(build()), "--json"] + (["--small"] if small else [])
    return json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)


def label(m):
    """Key and name of a row of the harness: its packing fraction, and its scale unless 1."""
    target = round(m["target_fraction"], 2)
    key, name = {0.30: ("engine.030", "RSA attempt near packing fraction 0.30"),
                 0.36: ("engine.saturation", "RSA attempt near saturation (0.36)")}[target]
    if m["scale"] == 1:
        return key, name
    return f"{key}.x{count(m['scale'])}", f"{name}, x {count(m['scale'])}"


def rows(small=False):
    data = measure(small)
    reference = data["three_outputs_ns"]
    result = []
    for m in data["rows"]:
        key, name = label(m)
        cell = f", spatial cell {m['spatial_cell']:.0e}" if m["spatial_cell"] > 0 else ""
        result.append(Row(key, name, m["ns_per_attempt"], "ns",
                          m["ns_per_attempt"] / reference, "3 outputs",
                          f"fraction {m['start_fraction']:.4f} to {m['end_fraction']:.4f}, "
                          f"{m['spheres']} spheres, {m['accepted']}/{m['attempts']} accepted{cell}"))
    result.append(Row("engine.outputs", "3 std::mt19937_64 outputs", reference, "ns", 1.0, "3 outputs",
                      f"periodic cube of edge {data['edge']:.0f}, spheres of radius 1"))
    refusal = data["refusal"]
    result.append(Row("engine.refusal", f"g(r) estimate refusing {count(refusal['spheres'])} spheres",
                      refusal["seconds"], "s",
                      note=f"walled slab {refusal['edge']:.0f} x {refusal['edge']:.0f} x 1, radius 0.3, no pair within 0.5"))
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--small", action="store_true", help="1e4 instead of 1e5 spheres, refusal at 1e5")
    args = parser.parse_args()
    print(format_table(rows(args.small)))


if __name__ == "__main__":
    main()
