import math

import pytest

import brindle_pack as bp
import brindle_types as bt


@pytest.mark.parametrize(
    "minimum, maximum, message",
    [
        (2.0, 1.0, "minimum must not exceed maximum."),
        (-0.1, 1.0, "minimum and maximum must be finite and non-negative."),
        (0.1, math.inf, "minimum and maximum must be finite and non-negative."),
        (math.nan, 1.0, "minimum and maximum must be finite and non-negative."),
    ],
)
def test_uniform_sampler_refuses_bad_bounds(minimum, maximum, message):
    with pytest.raises(ValueError, match=f"^{message}$"):
        bt.UniformRadiusSampler(minimum, maximum)


@pytest.mark.parametrize("radius", [-1.0, math.nan, math.inf])
def test_constant_sampler_refuses_bad_radius(radius):
    with pytest.raises(ValueError, match=r"^radius must be finite and non-negative\.$"):
        bt.ConstantRadiusSampler(radius)


def test_samplers_report_their_bound():
    assert bt.ConstantRadiusSampler(0.75).maximum_radius() == 0.75
    assert bt.UniformRadiusSampler(0.5, 0.75).maximum_radius() == 0.75
    assert isinstance(bt.UniformRadiusSampler(0.0, 0.0), bt.RadiusSampler)


def test_statistics_are_read_only_and_print_a_table(capfd):
    options = bp.Options()
    options.random_seed = 4
    options.maximum_spheres = 3
    simulator = bp.Simulator(bt.Domain([10, 10, 10], True), bt.ConstantRadiusSampler(1.0), options)
    simulator._cpp_run()
    stats = simulator._cpp_statistics
    with pytest.raises(AttributeError):
        stats.sphere_count = 10
    assert stats.print() is None
    out = capfd.readouterr().out
    lines = out.split("\n")
    border = "+" + "-" * 32 + "+" + "-" * 17 + "+"
    assert lines[0] == border and lines[14] == border and lines[15:] == ["", ""]
    assert lines[1] == "| sphere count                   |               3 |"
    assert lines[8] == "| radius min                     |        1.000000 |"
    assert all(len(line) == 52 for line in lines[:15])
