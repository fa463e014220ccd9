"""Property-based checks of the Python surface: whatever the box, the radii,
the options or the g(r) arguments, a call either works or raises one of the
documented Python exceptions, and every packing it returns is sound."""

import math

import numpy as np
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import brindle_gauge
import brindle_pack as bp
import brindle_types as bt

SIMULATION_ERRORS = {
    "Box lengths must be positive.",
    "Margin is too large for the domain size.",
}
PAIR_CORRELATION_ERRORS = {
    "method must be 'grid' or 'monte-carlo'.",
    "maximum_number_of_pairs must be positive when method is monte-carlo.",
    "cell_size must be positive.",
    "Box lengths must be positive.",
}

special = st.sampled_from([0.0, -1.0, math.inf, -math.inf, math.nan, 1e-300, 1e300])
edge = st.one_of(st.floats(min_value=0.5, max_value=30.0), special)
lengths = st.tuples(edge, edge, edge)
optional_double = st.one_of(st.floats(min_value=-1.0, max_value=3.0), special)
seed = st.integers(min_value=0, max_value=2**64 - 1)


@st.composite
def samplers(draw):
    if draw(st.booleans()):
        return bt.ConstantRadiusSampler(draw(st.floats(min_value=0.0, max_value=4.0)))
    low = draw(st.floats(min_value=0.0, max_value=3.0))
    return bt.UniformRadiusSampler(low, low + draw(st.floats(min_value=0.0, max_value=2.0)))


@st.composite
def options(draw):
    o = bp.Options()
    o.random_seed = draw(st.integers(min_value=1, max_value=2**64 - 1))
    o.maximum_attempts = draw(st.integers(min_value=0, max_value=1500))
    o.maximum_spheres = draw(st.integers(min_value=0, max_value=300))
    o.maximum_consecutive_rejections = draw(st.integers(min_value=0, max_value=400))
    o.target_packing_fraction = draw(optional_double)
    o.minimum_center_separation_addition = draw(optional_double)
    o.containment_padding = draw(optional_double)
    o.spatial_grid_cell_size = draw(st.one_of(optional_double, st.floats(min_value=1e-3, max_value=0.1)))
    o.store_attempt_positions = draw(st.booleans())
    return o


def positive_or_zero(value):
    return value if value > 0 else 0.0


def assert_sound_packing(box, options, centres, radii):
    separation = positive_or_zero(options.minimum_center_separation_addition)
    lengths = np.array(box.lengths)
    with np.errstate(invalid="ignore", over="ignore"):
        d = centres[:, None, :] - centres[None, :, :]
        if box.periodic:
            d = np.where(d > 0.5 * lengths, d - lengths, d)
            d = np.where(d < -(0.5 * lengths), d + lengths, d)
        squared = (d[..., 0] ** 2 + d[..., 1] ** 2) + d[..., 2] ** 2
        reach = (radii[:, None] + radii[None, :] + separation) ** 2
        np.fill_diagonal(squared, np.inf)
        assert not (squared < reach).any(), "two spheres overlap"
        if not box.periodic:
            margin = (radii + positive_or_zero(options.containment_padding))[:, None]
            assert not ((centres < margin) | (centres > lengths - margin)).any(), "a sphere crosses a wall"


@settings(max_examples=150, deadline=None, suppress_health_check=[HealthCheck.too_slow])
@given(lengths=lengths, periodic=st.booleans(), sampler=samplers(), options=options())
def test_runs_fail_cleanly_or_return_sound_packings(lengths, periodic, sampler, options):
    box = bt.Domain(lengths, periodic)
    simulator = bp.Simulator(box, sampler, options)
    try:
        result = simulator._cpp_run()
    except ValueError as error:
        assert str(error) in SIMULATION_ERRORS
        return
    assert isinstance(result, brindle_gauge.Result)
    centres, radii = result.positions, result.radii
    np.testing.assert_array_equal(centres, simulator.sphere_configuration.positions_numpy())
    assert_sound_packing(box, options, centres, radii)


methods = st.one_of(
    st.sampled_from(["grid", "GRID", "mc", "Monte-Carlo", "monte_carlo", "", "grid "]),
    st.text(max_size=12),
    st.binary(max_size=12),
)


@settings(max_examples=150, deadline=None)
@given(
    lengths=lengths,
    periodic=st.booleans(),
    points=st.integers(min_value=0, max_value=60),
    bins=st.integers(min_value=0, max_value=400),
    maximum_distance=st.one_of(st.floats(min_value=-2.0, max_value=40.0), special),
    method=methods,
    pairs=st.integers(min_value=0, max_value=20000),
    random_seed=seed,
    grid_cell_size=optional_double,
)
def test_pair_correlation_fails_cleanly_or_fills_every_bin(
    lengths, periodic, points, bins, maximum_distance, method, pairs, random_seed, grid_cell_size
):
    rng = np.random.default_rng(points)
    finite = [x if math.isfinite(x) else 1.0 for x in lengths]
    positions = rng.random((points, 3)) * finite
    result = brindle_gauge.Result(positions, np.full(points, 0.1), bt.Domain(lengths, periodic))
    try:
        result.compute_pair_correlation_function(bins, maximum_distance, method, pairs, random_seed,
                                                 grid_cell_size)
    except ValueError as error:
        assert str(error) in PAIR_CORRELATION_ERRORS
        assert result.pair_correlation_values.shape == (0,)
        return
    expected = bins if points >= 2 and bins > 0 else 0
    assert result.pair_correlation_centers.shape == (expected,)
    values = result.pair_correlation_values
    assert values.shape == (expected,)
    assert not np.isnan(values).any()
    assert (values >= 0).all()
