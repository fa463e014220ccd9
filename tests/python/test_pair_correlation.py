import math

import numpy as np
import pytest
from brindle_gauge import Result
from conftest import uniform_points


def brute_force_g(points, lengths, periodic, bins, maximum_distance):
    """g(r) from every pair, computed independently of the module."""
    lx, ly, lz = lengths
    if periodic:
        limit = min(lx, ly, lz) * 0.5
    else:
        limit = math.sqrt((lx * lx + ly * ly) + lz * lz)
    x = limit if maximum_distance <= 0 else min(limit, maximum_distance)
    width = x / bins
    n = len(points)
    first, second = np.triu_indices(n, 1)
    d = points[second] - points[first]
    if periodic:
        edge = np.asarray(lengths, dtype=float)
        half = 0.5 * edge
        d = np.where(d > half, d - edge, np.where(d < -half, d + edge, d))
    distance = np.sqrt((d[:, 0] * d[:, 0] + d[:, 1] * d[:, 1]) + d[:, 2] * d[:, 2])
    quotient = distance[distance < x] / width
    index = quotient.astype(np.uint64)
    counts = np.bincount(index[index < bins], minlength=bins)
    volume = (ly * lx) * lz
    pairs = ((n - 1) * n) * 0.5
    g = []
    for b in range(bins):
        hi, lo = (b + 1) * width, b * width
        expected = (((math.pow(hi, 3.0) - math.pow(lo, 3.0)) * 4.1887902047863905) / volume) * pairs
        g.append(counts[b] / expected if expected > 0 else 0.0)
    return np.array(g)


@pytest.mark.parametrize("lengths, periodic", [((10, 10, 10), True), ((7, 9, 8), True), ((6, 8, 5), False)])
@pytest.mark.parametrize("bins, maximum_distance", [(1, 0.0), (30, 0.0), (12, 2.5), (90, 100.0)])
def test_grid_method_equals_a_count_of_all_pairs(make_box, lengths, periodic, bins, maximum_distance):
    points = uniform_points(300, lengths, seed=bins)
    result = Result(points, np.full(300, 0.1), make_box(lengths, periodic))
    result.compute_pair_correlation_function(bins, maximum_distance)
    expected = brute_force_g(points, lengths, periodic, bins, maximum_distance)
    assert np.array_equal(result.pair_correlation_values, expected)
    assert expected.sum() > 0


@pytest.mark.parametrize("method", ["grid", "mc"])
def test_ideal_gas_is_close_to_one(make_box, method):
    lengths = (16.0, 16.0, 16.0)
    result = Result(uniform_points(4000, lengths, seed=5), [], make_box(lengths, periodic=True))
    result.compute_pair_correlation_function(16, method=method, maximum_number_of_pairs=4_000_000, random_seed=2)
    g = result.pair_correlation_values
    assert np.all(np.abs(g - 1.0) < 0.25), g
    assert np.all(np.abs(g[4:] - 1.0) < 0.05), g


def test_monte_carlo_is_reproducible_from_its_seed(make_box):
    result = Result(uniform_points(500, (10, 10, 10), seed=1), [], make_box(periodic=True))

    def values(seed):
        result.compute_pair_correlation_function(20, method="monte-carlo", maximum_number_of_pairs=20000, random_seed=seed)
        return result.pair_correlation_values

    assert np.array_equal(values(0), values(0))
    assert np.array_equal(values(2**64 - 1), values(2**64 - 1))
    assert not np.array_equal(values(0), values(1))


def test_single_pair_gives_the_ideal_gas_ratio_by_either_method(two_particles):
    expected = 1.0 / (((math.pow(1.5, 3.0) - 1.0) * 4.1887902047863905) / 1000.0)
    for method in ("grid", "mc"):
        two_particles.compute_pair_correlation_function(10, 5.0, method, 1000)
        g = two_particles.pair_correlation_values
        assert g[2] == pytest.approx(expected, rel=1e-15)
        assert g[2] == pytest.approx(100.5, abs=0.05)
        assert np.count_nonzero(g) == 1
        assert np.array_equal(two_particles.pair_correlation_centers, np.arange(10) * 0.5 + 0.25)


@pytest.mark.parametrize("method", ["grid", "mc"])
def test_coincident_pair_on_an_axis_of_more_than_2_62_cells(make_box, method):
    # A cut-off of 1e-9 over an edge of 6e9 gives 6e18 grid cells on x; the
    # pair sits in cell 4e18, where wrapping a neighbour span once overflowed.
    # A power-of-two number of draws makes the Monte Carlo ratio exact too.
    points = np.array([[4e9, 5.0, 5.0], [4e9, 5.0, 5.0]])
    lengths = (6e9, 10.0, 10.0)
    result = Result(points, [0.1, 0.1], make_box(lengths, periodic=True))
    result.compute_pair_correlation_function(2, 1e-9, method, 1024)
    expected = brute_force_g(points, lengths, True, 2, 1e-9)
    assert expected[0] > 0 and expected[1] == 0
    assert np.array_equal(result.pair_correlation_values, expected)


def test_defaults_by_position_keyword_or_omitted_agree(make_box):
    result = Result(uniform_points(200, (10, 10, 10), seed=3), [], make_box(periodic=True))
    outcomes = []
    for args, kwargs in [
        ((), {}),
        ((90, 0.0, "grid", 100000000, 0, 0.0), {}),
        ((), dict(bins=90, maximum_distance=0.0, method="grid", maximum_number_of_pairs=100000000, random_seed=0, grid_cell_size=0.0)),
    ]:
        assert result.compute_pair_correlation_function(*args, **kwargs) is None
        outcomes.append((result.pair_correlation_centers, result.pair_correlation_values))
    for centres, values in outcomes[1:]:
        assert np.array_equal(centres, outcomes[0][0]) and np.array_equal(values, outcomes[0][1])
    assert len(outcomes[0][0]) == 90


@pytest.mark.parametrize("method", ["grid", "GRID", "Grid", "MC", "mC", "Monte-Carlo", b"grid", b"MONTE-CARLO", bytearray(b"mc")])
def test_method_names_in_any_case_and_text_type(two_particles, method):
    two_particles.compute_pair_correlation_function(4, method=method, maximum_number_of_pairs=10)
    assert len(two_particles.pair_correlation_values) == 4


@pytest.mark.parametrize(
    "kwargs, message",
    [
        (dict(method="monte_carlo"), "method must be 'grid' or 'monte-carlo'."),
        (dict(method="montecarlo"), "method must be 'grid' or 'monte-carlo'."),
        (dict(method="g"), "method must be 'grid' or 'monte-carlo'."),
        (dict(method="grid "), "method must be 'grid' or 'monte-carlo'."),
        (dict(method=""), "method must be 'grid' or 'monte-carlo'."),
        (dict(method="mc", maximum_number_of_pairs=0), "maximum_number_of_pairs must be positive when method is monte-carlo."),
        (dict(method="MONTE-CARLO", maximum_number_of_pairs=0), "maximum_number_of_pairs must be positive when method is monte-carlo."),
    ],
)
def test_refused_methods_keep_the_new_centres_only(two_particles, kwargs, message):
    two_particles.compute_pair_correlation_function(3)
    with pytest.raises(ValueError) as raised:
        two_particles.compute_pair_correlation_function(5, **kwargs)
    assert str(raised.value) == message
    assert len(two_particles.pair_correlation_centers) == 5
    assert two_particles.pair_correlation_values.shape == (0,)


def test_grid_method_refuses_boxes_without_volume(make_box):
    points = [[1.0, 1.0, 1.0], [2.0, 1.0, 1.0]]
    for lengths, periodic, message in [
        ((10, 0, 10), True, "cell_size must be positive."),
        ((10, 10, 0), False, "Box lengths must be positive."),
    ]:
        result = Result(points, [], make_box(lengths, periodic))
        with pytest.raises(ValueError, match=message):
            result.compute_pair_correlation_function(4)
        result.compute_pair_correlation_function(4, method="mc", maximum_number_of_pairs=100)
        assert np.array_equal(result.pair_correlation_values, np.zeros(4))


@pytest.mark.parametrize(
    "kwargs",
    [dict(bins=5.0), dict(bins=-1), dict(bins=2**64), dict(random_seed=1.5), dict(maximum_number_of_pairs=-2),
     dict(maximum_distance="1"), dict(grid_cell_size=None), dict(method=5), dict(method="\udcff"), dict(colour=1)],
)
def test_refused_arguments_keep_previous_results(two_particles, kwargs):
    two_particles.compute_pair_correlation_function(7)
    before = two_particles.pair_correlation_values
    with pytest.raises(TypeError, match="incompatible function arguments"):
        two_particles.compute_pair_correlation_function(**kwargs)
    assert np.array_equal(two_particles.pair_correlation_values, before)
    assert len(two_particles.pair_correlation_centers) == 7


def test_numbers_that_convert_are_accepted(two_particles):
    two_particles.compute_pair_correlation_function(np.int64(4), 3, "grid", np.uint64(5), 0, np.float32(0.5))
    assert np.array_equal(two_particles.pair_correlation_centers, [0.375, 1.125, 1.875, 2.625])


def test_too_many_bins_is_a_value_error_that_empties_both_arrays(two_particles):
    two_particles.compute_pair_correlation_function(3)
    with pytest.raises(ValueError, match="^vector::_M_default_append$"):
        two_particles.compute_pair_correlation_function(2**60)
    assert two_particles.pair_correlation_centers.shape == (0,)
    assert two_particles.pair_correlation_values.shape == (0,)


@pytest.mark.parametrize("points", [[], [[1.0, 2.0, 3.0]]])
def test_fewer_than_two_particles_or_no_bins_compute_nothing(make_box, points):
    result = Result(points, [], make_box())
    result.compute_pair_correlation_function(5, method="neither", maximum_number_of_pairs=0)
    assert result.pair_correlation_centers.shape == (0,) and result.pair_correlation_values.shape == (0,)


def test_no_bins_empties_earlier_results(two_particles):
    two_particles.compute_pair_correlation_function(5)
    two_particles.compute_pair_correlation_function(0, method="mc", maximum_number_of_pairs=0)
    assert two_particles.pair_correlation_centers.shape == (0,) and two_particles.pair_correlation_values.shape == (0,)


@pytest.mark.parametrize("method", ["grid", "mc"])
def test_nan_distance_gives_nan_centres_and_zero_values(two_particles, method):
    two_particles.compute_pair_correlation_function(4, math.nan, method, 100)
    assert np.all(np.isnan(two_particles.pair_correlation_centers))
    assert np.array_equal(two_particles.pair_correlation_values, np.zeros(4))
