"""Pack a periodic box with equal spheres to near saturation, print the run
statistics, compute g(r) by both methods and draw two figures.

    python examples/demo.py [output folder]
"""

import sys
import time
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

import brindle_gauge  # registers Result, which a run returns
import brindle_pack as bp
import brindle_types as bt

BOX_EDGE = 25.0
RADIUS = 0.5
SEED = 2026


def pack():
    box = bt.Domain(lengths=(BOX_EDGE, BOX_EDGE, BOX_EDGE), periodic=True)
    options = bp.Options()
    options.random_seed = SEED
    options.maximum_attempts = 100_000_000
    options.maximum_consecutive_rejections = 2_000_000
    simulator = bp.Simulator(box, bt.ConstantRadiusSampler(RADIUS), options)
    result = simulator._cpp_run()
    return simulator, result


def pair_correlation(result, method, **arguments):
    started = time.perf_counter()
    result.compute_pair_correlation_function(bins=200, maximum_distance=5.0, method=method,
                                             **arguments)
    elapsed = time.perf_counter() - started
    return result.pair_correlation_centers, result.pair_correlation_values, elapsed


def plot_pair_correlation(grid, monte_carlo, path):
    figure, axes = plt.subplots(figsize=(7, 4.2))
    axes.plot(grid[0], grid[1], label="grid method (every pair)", color="tab:blue", lw=1.6)
    axes.plot(monte_carlo[0], monte_carlo[1], label="Monte Carlo method (10$^7$ random pairs)",
              color="tab:orange", lw=1.0, alpha=0.85)
    axes.axhline(1.0, color="grey", lw=0.8, ls="--")
    axes.axvline(2 * RADIUS, color="grey", lw=0.8, ls=":")
    axes.set_xlabel("r  (sphere diameter = 1)")
    axes.set_ylabel("g(r)")
    axes.set_title("Pair correlation of a near-saturated RSA packing of equal spheres")
    axes.legend()
    figure.tight_layout()
    figure.savefig(path, dpi=120)
    plt.close(figure)


def plot_slice(centres, radii, path, z0=BOX_EDGE / 2):
    """Circles where the spheres cut the plane z = z0."""
    figure, axes = plt.subplots(figsize=(6, 6))
    dz = centres[:, 2] - z0
    cut = np.abs(dz) < radii
    for (x, y, _), r, h in zip(centres[cut], radii[cut], dz[cut]):
        axes.add_patch(plt.Circle((x, y), np.sqrt(r * r - h * h), color="tab:blue", alpha=0.7))
    axes.set_xlim(0, BOX_EDGE)
    axes.set_ylim(0, BOX_EDGE)
    axes.set_aspect("equal")
    axes.set_title(f"Slice through the packing at z = {z0:g}")
    axes.set_xlabel("x")
    axes.set_ylabel("y")
    figure.tight_layout()
    figure.savefig(path, dpi=120)
    plt.close(figure)


def main():
    output = Path(sys.argv[1] if len(sys.argv) > 1 else "examples/figures")
    output.mkdir(parents=True, exist_ok=True)

    simulator, result = pack()
    sys.stdout.flush()  # the table is written by C++ straight to standard output
    simulator._cpp_statistics.print()

    grid = pair_correlation(result, "grid")
    monte_carlo = pair_correlation(result, "monte-carlo", maximum_number_of_pairs=10_000_000,
                                   random_seed=SEED)
    print(f"g(r) by the grid method: {grid[2]:.2f} s; by the Monte Carlo method: {monte_carlo[2]:.2f} s")
    first_peak = grid[0][np.argmax(grid[1])]
    print(f"first peak of g(r) at r = {first_peak:.3f} (contact at {2 * RADIUS})")

    plot_pair_correlation(grid, monte_carlo, output / "pair_correlation.png")
    plot_slice(result.positions, result.radii, output / "packing_slice.png")
    print(f"figures written to {output}/pair_correlation.png and {output}/packing_slice.png")


if __name__ == "__main__":
    main()
