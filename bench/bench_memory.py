"""Peak memory per sphere of a large packing.

    .venv/bin/python bench/bench_memory.py [--spheres 1000000]

Packs a periodic box with equal spheres up to the requested count (at a
packing fraction near 0.30) and reports the growth of the process's peak
resident set over the interpreter with the modules imported, per sphere:
once for the simulator alone, once more after the run's Result is made.
"""

import argparse
import json
import resource
import subprocess
import sys
import textwrap

CHILD = textwrap.dedent(
    """
    import json, resource, sys, time
    import brindle_gauge, brindle_pack as bp, brindle_types as bt

    spheres, phase = int(sys.argv[1]), sys.argv[2]
    radius = 0.5
    volume = spheres * 4.1887902047863905 * radius**3 / 0.30
    edge = volume ** (1 / 3)
    options = bp.Options()
    options.random_seed = 1
    options.maximum_spheres = spheres
    options.maximum_attempts = 50 * spheres
    options.maximum_consecutive_rejections = 0
    baseline = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    simulator = bp.Simulator(bt.Domain([edge] * 3, True), bt.ConstantRadiusSampler(radius), options)
    start = time.perf_counter()
    if phase == "simulator":
        while simulator.sphere_configuration.count < spheres:
            simulator._cpp_attempt_single_insertion()
    else:
        result = simulator._cpp_run()
    elapsed = time.perf_counter() - start
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    print(json.dumps({"kib": peak - baseline, "count": simulator.sphere_configuration.count,
                      "seconds": elapsed,
                      "fraction": simulator._cpp_statistics.packing_fraction_simulator}))
    """
)


def measure(spheres, phase):
    output = subprocess.run([sys.executable, "-c", CHILD, str(spheres), phase], check=True,
                            capture_output=True, text=True).stdout
    return json.loads(output)


def rows(spheres):
    simulator = measure(spheres, "simulator")
    with_result = measure(spheres, "run")
    per_sphere = lambda m: m["kib"] * 1024 / m["count"]
    return [
        ("peak memory per sphere, simulator only", f"{per_sphere(simulator):.0f} B",
         f"{simulator['count']} spheres at packing fraction {simulator['fraction']:.3f}"),
        ("peak memory per sphere, run + Result", f"{per_sphere(with_result):.0f} B",
         f"run took {with_result['seconds']:.2f} s"),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--spheres", type=int, default=1_000_000)
    args = parser.parse_args()
    for name, value, note in rows(args.spheres):
        print(f"{name:45s} {value:>10s}   {note}")


if __name__ == "__main__":
    main()
