"""Peak memory per sphere of a large packing.

    .venv/bin/python bench/bench_memory.py [--spheres 1000000]

Packs a periodic box with equal spheres up to the requested count (at a
packing fraction near 0.30) and reports the growth of the process's peak
resident set over the interpreter with the modules imported, per sphere:
once for the simulator alone, once more after the run's Result is made.
"""

import argparse
import json
import subprocess
import sys
import textwrap

from table import Row, count, format_table

CHILD = textwrap.dedent(
    """
    import json, sys, time
    import brindle_gauge, brindle_pack as bp, brindle_types as bt

    def high_water_kib():
        # VmHWM belongs to this process's own address space: unlike ru_maxrss
        # it does not start from the resident set of the parent at fork.
        with open("/proc/self/status") as status:
            return next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))

    spheres, phase = int(sys.argv[1]), sys.argv[2]
    radius = 0.5
    volume = spheres * 4.1887902047863905 * radius**3 / 0.30
    edge = volume ** (1 / 3)
    options = bp.Options()
    options.random_seed = 1
    options.maximum_spheres = spheres
    options.maximum_attempts = 50 * spheres
    options.maximum_consecutive_rejections = 0
    baseline = high_water_kib()
    simulator = bp.Simulator(bt.Domain([edge] * 3, True), bt.ConstantRadiusSampler(radius), options)
    start = time.perf_counter()
    if phase == "simulator":
        # Each attempt adds at most one sphere, so the count is checked only
        # once the attempts left could have reached it.
        attempt = simulator._cpp_attempt_single_insertion
        while (remaining := spheres - simulator.sphere_configuration.count) > 0:
            for _ in range(remaining):
                attempt()
    else:
        result = simulator._cpp_run()
    elapsed = time.perf_counter() - start
    peak = high_water_kib()
    print(json.dumps({"kib": peak - baseline, "count": simulator.sphere_configuration.count,
                      "seconds": elapsed,
                      "fraction": simulator._cpp_statistics.packing_fraction_simulator}))
    """
)


def measure(spheres, phase):
    output = subprocess.run([sys.executable, "-c", CHILD, str(spheres), phase], check=True,
                            capture_output=True, text=True).stdout
    return json.loads(output)


def rows(spheres=1_000_000):
    simulator = measure(spheres, "simulator")
    with_result = measure(spheres, "run")
    per_sphere = lambda m: m["kib"] * 1024 / m["count"]
    return [
        Row("memory.simulator", f"peak memory per sphere, simulator, {count(spheres)}",
            per_sphere(simulator), "B",
            note=f"{simulator['count']} spheres at packing fraction {simulator['fraction']:.3f}"),
        Row("memory.run", f"peak memory per sphere, run + Result, {count(spheres)}",
            per_sphere(with_result), "B", note=f"the run took {with_result['seconds']:.2f} s"),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--spheres", type=int, default=1_000_000)
    args = parser.parse_args()
    print(format_table(rows(args.spheres)))


if __name__ == "__main__":
    main()
