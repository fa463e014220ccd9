import numpy as np
import pytest

import brindle_gauge
import brindle_pack as bp
import brindle_types as bt


@pytest.fixture(params=[True, False], ids=["periodic", "walled"])
def finished_run(request):
    box = bt.Domain(lengths=(12.0, 12.0, 12.0), periodic=request.param)
    options = bp.Options()
    options.random_seed = 99
    options.maximum_consecutive_rejections = 5000
    simulator = bp.Simulator(box, bt.UniformRadiusSampler(0.4, 0.6), options)
    return simulator, simulator._cpp_run()


def test_run_hands_over_its_packing(finished_run):
    simulator, result = finished_run
    config = simulator.sphere_configuration
    assert type(result) is brindle_gauge.Result
    assert result.positions.shape == (config.count, 3) and config.count > 100
    np.testing.assert_array_equal(result.positions, config.positions_numpy())
    np.testing.assert_array_equal(result.radii, config.radii_numpy())
    assert result.domain.lengths == simulator.domain.lengths
    assert result.domain.periodic == simulator.domain.periodic
    for name in ("pair_correlation_centers", "pair_correlation_values",
                 "pair_correlation_mean_values", "pair_correlation_std_values"):
        assert getattr(result, name).shape == (0,)


@pytest.mark.parametrize("method, extra", [("grid", {}), ("mc", {"maximum_number_of_pairs": 200_000})])
def test_run_result_analyses_like_one_built_from_arrays(finished_run, method, extra):
    simulator, from_run = finished_run
    rebuilt = brindle_gauge.Result(from_run.positions, from_run.radii, simulator.domain)
    del simulator  # the run's record lives on in its Result
    for result in (from_run, rebuilt):
        result.compute_pair_correlation_function(bins=40, maximum_distance=4.0, method=method,
                                                 random_seed=5, **extra)
    np.testing.assert_array_equal(from_run.pair_correlation_values, rebuilt.pair_correlation_values)
    values = from_run.pair_correlation_values
    centres = from_run.pair_correlation_centers
    assert (values[centres < 0.75] == 0).all(), "no two spheres closer than their radii allow"
    assert values.max() > 1.0
