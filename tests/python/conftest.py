import brindle_gauge
import brindle_types
import numpy as np
import pytest


@pytest.fixture
def make_box():
    """A Domain of the given edge lengths; walled unless periodic."""

    def make(lengths=(10.0, 10.0, 10.0), periodic=False):
        return brindle_types.Domain(list(lengths), periodic)

    return make


@pytest.fixture
def two_particles(make_box):
    """A pair one unit apart in a walled cube of edge 10, radii 0.5."""
    points = [brindle_types.Vector3d(1, 1, 1), brindle_types.Vector3d(2, 1, 1)]
    return brindle_gauge.Result(points, [0.5, 0.5], make_box())


def uniform_points(n, lengths, seed):
    rng = np.random.default_rng(seed)
    return rng.random((n, 3)) * np.asarray(lengths, dtype=float)
