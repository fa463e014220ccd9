"""Speed of g(r) in brindle_gauge against established peers.

Run after `make test` (which builds and installs the modules into .venv):

    .venv/bin/python bench/bench_gauge.py

The grid method is compared on the same points, bins and cut-off with
scipy's cKDTree.count_neighbors and with freud's density.RDF on one thread;
the Monte Carlo method is timed at 10^8 pair draws and compared with a
chunked NumPy estimate making as many draws. The peers are installed into
the running interpreter's environment with pip when missing: they are needs
of this benchmark only, not of the package.
"""

import argparse
import importlib.util
import math
import subprocess
import sys
import time

PEERS = {"scipy": "scipy", "freud": "freud-analysis"}


def ensure_peers():
    missing = [package for module, package in PEERS.items() if importlib.util.find_spec(module) is None]
    if missing:
        print(f"installing {' '.join(missing)} with pip ...", flush=True)
        subprocess.check_call([sys.executable, "-m", "pip", "install", "-q", *missing])


def best_time(run, repeats):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        output = run()
        times.append(time.perf_counter() - start)
    return min(times), output


def shell_volumes(edges):
    return 4.1887902047863905 * (edges[1:] ** 3 - edges[:-1] ** 3)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--particles", type=int, default=100_000)
    parser.add_argument("--cutoff", type=float, default=5.0)
    parser.add_argument("--bins", type=int, default=250)
    parser.add_argument("--draws", type=int, default=100_000_000)
    parser.add_argument("--repeats", type=int, default=3)
    args = parser.parse_args()

    ensure_peers()
    import brindle_gauge
    import brindle_types
    import freud
    import numpy as np
    from scipy.spatial import cKDTree

    n, cutoff, bins = args.particles, args.cutoff, args.bins
    edge = n ** (1.0 / 3.0)  # density 1
    points = np.random.default_rng(2024).random((n, 3)) * edge
    result = brindle_gauge.Result(points, np.zeros(n), brindle_types.Domain([edge] * 3, True))
    edges = np.linspace(0.0, cutoff, bins + 1)
    ideal = shell_volumes(edges) / edge**3 * (n * (n - 1) / 2)
    print(f"N = {n} uniform points, periodic cube of edge {edge:.4f} (density 1), "
          f"cut-off {cutoff}, {bins} bins")

    def grid():
        result.compute_pair_correlation_function(bins, cutoff, "grid")
        return result.pair_correlation_values

    def kdtree():
        tree = cKDTree(points, boxsize=edge)
        cumulative = tree.count_neighbors(tree, edges)
        # Ordered pairs with self pairs; the last edge is excluded like the cut-off.
        return np.diff(cumulative) / 2.0 / ideal

    freud.parallel.set_num_threads(1)
    freud_points = (points - edge / 2).astype(np.float32)  # freud's box is centred
    freud_box = freud.box.Box.cube(edge)

    def freud_rdf():
        rdf = freud.density.RDF(bins=bins, r_max=cutoff)
        rdf.compute(system=(freud_box, freud_points), reset=True)
        return np.asarray(rdf.rdf)

    rows = []
    grid_time, g = best_time(grid, args.repeats)
    rows.append(("brindle grid method", grid_time, g))
    for name, run in [("scipy cKDTree.count_neighbors", kdtree), ("freud density.RDF, 1 thread", freud_rdf)]:
        elapsed, values = best_time(run, args.repeats)
        rows.append((name, elapsed, values))

    print()
    print(f"{'g(r), all pairs':34} {'time s':>9} {'vs grid':>9} {'max |dg|':>10}")
    for name, elapsed, values in rows:
        difference = float(np.max(np.abs(values - g)))
        print(f"{name:34} {elapsed:9.3f} {elapsed / grid_time:8.2f}x {difference:10.2e}")

    draws = args.draws

    def monte_carlo():
        result.compute_pair_correlation_function(bins, cutoff, "mc", draws, 7)
        return result.pair_correlation_values

    def numpy_monte_carlo(chunk=10_000_000):
        rng = np.random.default_rng(7)
        counts = np.zeros(bins, dtype=np.int64)
        width = cutoff / bins
        done = 0
        while done < draws:
            size = min(chunk, draws - done)
            i = rng.integers(0, n, size)
            j = rng.integers(0, n, size)
            j = np.where(i == j, (j + 1) % n, j)  # distinct, near enough for timing
            d = points[j] - points[i]
            d -= edge * np.round(d / edge)
            r = np.sqrt(np.einsum("ij,ij->i", d, d))
            r = r[r < cutoff]
            counts += np.bincount((r / width).astype(np.int64), minlength=bins)[:bins]
            done += size
        return counts / (shell_volumes(edges) / edge**3 * draws)

    mc_time, mc = best_time(monte_carlo, 1)
    numpy_time, numpy_mc = best_time(numpy_monte_carlo, 1)
    print()
    print(f"{'g(r), ' + format(draws, '.0e') + ' random pairs':34} {'time s':>9} {'vs brindle':>10} {'mean g':>9}")
    for name, elapsed, values in [("brindle Monte Carlo method", mc_time, mc), ("NumPy, chunks of 10^7", numpy_time, numpy_mc)]:
        print(f"{name:34} {elapsed:9.3f} {elapsed / mc_time:9.2f}x {float(np.mean(values)):9.4f}")

    print()
    print(f"grid method: {min(t for _, t, _ in rows[1:]) / grid_time:.2f}x faster than the faster peer (target 2x)")
    print(f"Monte Carlo: {mc_time:.3f} s for {draws:.0e} draws (target under 2 s)")


if __name__ == "__main__":
    main()
