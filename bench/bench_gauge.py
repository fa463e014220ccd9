"""Speed of g(r) in brindle_gauge against established peers.

Run after `make test` (which builds and installs the modules into .venv):

    .venv/bin/python bench/bench_gauge.py [--particles 100000] [--draws 100000000]

The grid method is compared on the same points, bins and cut-off with
scipy's cKDTree.count_neighbors and with freud's density.RDF on one thread;
the Monte Carlo method is timed at 10^8 pair draws and compared with a
chunked NumPy estimate making as many draws. The peers are installed into
the running interpreter's environment with pip when missing: they are needs
of this benchmark only, not of the package.
"""

import argparse
import importlib.util
import subprocess
import sys

from table import Row, best_time, count, format_table

PEERS = {"scipy": "scipy", "freud": "freud-analysis"}


def ensure_peers():
    missing = [package for module, package in PEERS.items() if importlib.util.find_spec(module) is None]
    if missing:
        print(f"installing {' '.join(missing)} with pip ...", flush=True)
        subprocess.check_call([sys.executable, "-m", "pip", "install", "-q", *missing])


def shell_volumes(edges):
    return 4.1887902047863905 * (edges[1:] ** 3 - edges[:-1] ** 3)


class Case:
    """Uniform points in a periodic cube of density 1, and the binning of g(r)."""

    def __init__(self, particles=100_000, cutoff=5.0, bins=250, seed=2024):
        import brindle_gauge
        import brindle_types
        import numpy as np

        self.n, self.cutoff, self.bins = particles, cutoff, bins
        self.edge = particles ** (1.0 / 3.0)
        self.points = np.random.default_rng(seed).random((particles, 3)) * self.edge
        self.result = brindle_gauge.Result(self.points, np.zeros(particles),
                                           brindle_types.Domain([self.edge] * 3, True))
        self.edges = np.linspace(0.0, cutoff, bins + 1)
        self.shell_fractions = shell_volumes(self.edges) / self.edge**3

    def describe(self):
        return (f"{self.n} uniform points, periodic cube of edge {self.edge:.4f} (density 1), "
                f"cut-off {self.cutoff}, {self.bins} bins")


def grid_rows(case, repeats=3):
    """The grid method against cKDTree.count_neighbors and freud density.RDF (1 thread)."""
    ensure_peers()
    import freud
    import numpy as np
    from scipy.spatial import cKDTree

    n, edge, bins, cutoff = case.n, case.edge, case.bins, case.cutoff
    ideal = case.shell_fractions * (n * (n - 1) / 2)

    def grid():
        case.result.compute_pair_correlation_function(bins, cutoff, "grid")
        return np.array(case.result.pair_correlation_values)

    def kdtree():
        tree = cKDTree(case.points, boxsize=edge)
        cumulative = tree.count_neighbors(tree, case.edges)
        # Ordered pairs with self pairs; the last edge is excluded like the cut-off.
        return np.diff(cumulative) / 2.0 / ideal

    freud.parallel.set_num_threads(1)
    freud_points = (case.points - edge / 2).astype(np.float32)  # freud's box is centred
    freud_box = freud.box.Box.cube(edge)

    def freud_rdf():
        rdf = freud.density.RDF(bins=bins, r_max=cutoff)
        rdf.compute(system=(freud_box, freud_points), reset=True)
        return np.asarray(rdf.rdf)

    grid_time, g = best_time(grid, repeats)
    rows = [Row("gauge.grid", f"g(r) grid method, {count(n)} points", grid_time, "s", 1.0, "grid",
                f"best of up to {repeats}")]
    for key, name, run in [("gauge.kdtree", "g(r) scipy cKDTree.count_neighbors", kdtree),
                           ("gauge.freud", "g(r) freud density.RDF, 1 thread", freud_rdf)]:
        elapsed, values = best_time(run, repeats)
        difference = float(np.max(np.abs(values - g)))
        rows.append(Row(key, name, elapsed, "s", elapsed / grid_time, "grid",
                        f"same points; max |g - g_grid| = {difference:.1e}"))
    return rows


def monte_carlo_rows(case, draws=100_000_000, repeats=3):
    """The Monte Carlo method against a chunked NumPy estimate making as many draws."""
    import numpy as np

    n, edge, bins, cutoff, points = case.n, case.edge, case.bins, case.cutoff, case.points

    def monte_carlo():
        case.result.compute_pair_correlation_function(bins, cutoff, "mc", draws, 7)
        return np.array(case.result.pair_correlation_values)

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
        return counts / (case.shell_fractions * draws)

    mc_time, _ = best_time(monte_carlo, repeats)
    numpy_time, _ = best_time(numpy_monte_carlo, repeats)
    return [
        Row("gauge.mc", f"g(r) Monte Carlo method, {count(draws)} draws", mc_time, "s", 1.0, "MC",
            f"best of up to {repeats}"),
        Row("gauge.numpy_mc", f"g(r) NumPy chunks of 1e7, {count(draws)} draws", numpy_time, "s",
            numpy_time / mc_time, "MC", "same points, bins and number of draws"),
    ]


def rows(particles=100_000, cutoff=5.0, bins=250, draws=100_000_000, repeats=3):
    case = Case(particles, cutoff, bins)
    return grid_rows(case, repeats) + monte_carlo_rows(case, draws, repeats)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--particles", type=int, default=100_000)
    parser.add_argument("--cutoff", type=float, default=5.0)
    parser.add_argument("--bins", type=int, default=250)
    parser.add_argument("--draws", type=int, default=100_000_000)
    parser.add_argument("--repeats", type=int, default=3)
    args = parser.parse_args()

    case = Case(args.particles, args.cutoff, args.bins)
    print(case.describe())
    print()
    print(format_table(grid_rows(case, args.repeats) + monte_carlo_rows(case, args.draws, args.repeats)))


if __name__ == "__main__":
    main()
