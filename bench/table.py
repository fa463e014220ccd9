"""Rows of measurements shared by the benchmark scripts, and their table."""

import time
from dataclasses import dataclass


@dataclass
class Row:
    key: str  # stable name, for run_all's targets
    name: str
    value: float
    unit: str  # "ns", "s" or "B"
    ratio: float | None = None  # value over the reference named in `relative_to`
    relative_to: str = ""
    note: str = ""


def best_time(run, repeats, budget=10.0):
    """Fastest of up to `repeats` runs, stopping early once `budget` seconds are spent."""
    times = []
    output = None
    while len(times) < repeats and sum(times) < budget:
        start = time.perf_counter()
        output = run()
        times.append(time.perf_counter() - start)
    return min(times), output


def count(number):
    """1e+05 as 1e5, for row names."""
    mantissa, exponent = f"{number:.0e}".split("e")
    return f"{mantissa}e{int(exponent)}"


def format_value(value, unit):
    if unit == "s":
        return f"{value:.3f} s"
    if unit == "ns":
        return f"{value:.1f} ns"
    return f"{value:.0f} {unit}"


def format_table(rows):
    header = f"{'measurement':44} {'value':>11}  {'ratio':<20} note"
    lines = [header, "-" * len(header)]
    for row in rows:
        ratio = f"{row.ratio:.2f} x {row.relative_to}" if row.ratio is not None else ""
        lines.append(f"{row.name:44} {format_value(row.value, row.unit):>11}  {ratio:<20} {row.note}".rstrip())
    return "\n".join(lines)
