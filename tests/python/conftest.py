import subprocess
import sys
import textwrap

import numpy as np
import pytest

import brindle_gauge
import brindle_types as bt


@pytest.fixture(params=[True, False], ids=["periodic", "walled"])
def box(request):
    return bt.Domain(lengths=(10.0, 12.0, 8.0), periodic=request.param)


@pytest.fixture
def make_box():
    """A Domain of the given edge lengths; walled unless periodic."""

    def make(lengths=(10.0, 10.0, 10.0), periodic=False):
        return bt.Domain(list(lengths), periodic)

    return make


@pytest.fixture
def two_particles(make_box):
    """A pair one unit apart in a walled cube of edge 10, radii 0.5."""
    points = [bt.Vector3d(1, 1, 1), bt.Vector3d(2, 1, 1)]
    return brindle_gauge.Result(points, [0.5, 0.5], make_box())


def uniform_points(n, lengths, seed):
    rng = np.random.default_rng(seed)
    return rng.random((n, 3)) * np.asarray(lengths, dtype=float)


def run_python(code):
    """Runs code in a fresh interpreter; returns the completed process."""
    return subprocess.run(
        [sys.executable, "-c", textwrap.dedent(code)],
        capture_output=True,
        text=True,
        check=False,
    )


def assert_fresh_copy(make_array, mutate):
    """An array handed to Python is a copy: writing to it changes nothing
    inside, and it survives whatever `mutate` does to its producer."""
    first = make_array()
    first[...] = -12345.0
    second = make_array()
    assert second is not first
    assert not (second.size and (second == -12345.0).all())
    mutate()
    assert (first == -12345.0).all()
