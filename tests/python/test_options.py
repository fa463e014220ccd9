import decimal
import math

import numpy as np
import pytest

import brindle_pack as bp

DEFAULTS = {
    "random_seed": 0,
    "maximum_attempts": 2000000,
    "maximum_spheres": 0,
    "maximum_consecutive_rejections": 200000,
    "target_packing_fraction": 0.0,
    "minimum_center_separation_addition": 0.0,
    "containment_padding": 0.0,
    "spatial_grid_cell_size": 0.0,
    "store_attempt_positions": False,
}
UNSIGNED = ["random_seed", "maximum_attempts", "maximum_spheres", "maximum_consecutive_rejections"]
DOUBLES = [
    "target_packing_fraction",
    "minimum_center_separation_addition",
    "containment_padding",
    "spatial_grid_cell_size",
]


def test_defaults():
    options = bp.Options()
    for name, value in DEFAULTS.items():
        read = getattr(options, name)
        assert read == value and type(read) is type(value), name


@pytest.mark.parametrize("args, kwargs", [((1,), {}), ((), {"random_seed": 1})])
def test_constructor_takes_no_arguments(args, kwargs):
    with pytest.raises(TypeError):
        bp.Options(*args, **kwargs)


@pytest.mark.parametrize(
    "value, stored",
    [
        (2**64 - 1, 2**64 - 1),
        (True, 1),
        (np.int64(7), 7),
        (np.uint64(5), 5),
        (np.float32(2.75), 2),
        (decimal.Decimal("2.75"), 2),
    ],
)
@pytest.mark.parametrize("field", UNSIGNED)
def test_unsigned_fields_accept(field, value, stored):
    options = bp.Options()
    setattr(options, field, value)
    assert getattr(options, field) == stored
    assert type(getattr(options, field)) is int


@pytest.mark.parametrize("value", [5.0, np.float64(3.0), 2**64, -1, "7", None, b"1", [1], 1j])
@pytest.mark.parametrize("field", UNSIGNED)
def test_unsigned_fields_refuse_and_keep_value(field, value):
    options = bp.Options()
    setattr(options, field, 42)
    with pytest.raises(TypeError):
        setattr(options, field, value)
    assert getattr(options, field) == 42


@pytest.mark.parametrize(
    "value, stored",
    [
        (1, 1.0),
        (True, 1.0),
        (-1.0, -1.0),
        (math.inf, math.inf),
        (np.float32(0.5), 0.5),
        (np.int64(3), 3.0),
        (decimal.Decimal("0.25"), 0.25),
    ],
)
@pytest.mark.parametrize("field", DOUBLES)
def test_double_fields_accept(field, value, stored):
    options = bp.Options()
    setattr(options, field, value)
    assert getattr(options, field) == stored
    assert type(getattr(options, field)) is float


@pytest.mark.parametrize("field", DOUBLES)
def test_double_fields_keep_nan_and_negative_zero(field):
    options = bp.Options()
    setattr(options, field, float("nan"))
    assert math.isnan(getattr(options, field))
    setattr(options, field, -0.0)
    assert math.copysign(1.0, getattr(options, field)) == -1.0


@pytest.mark.parametrize("value", [None, "0.5", b"0.5", 10**400, 1j, [0.5]])
@pytest.mark.parametrize("field", DOUBLES)
def test_double_fields_refuse_and_keep_value(field, value):
    options = bp.Options()
    setattr(options, field, 0.125)
    with pytest.raises(TypeError):
        setattr(options, field, value)
    assert getattr(options, field) == 0.125


@pytest.mark.parametrize(
    "value, stored",
    [(True, True), (False, False), (None, False), (2, True), (0.0, False), (float("nan"), True),
     (np.bool_(True), True)],
)
def test_flag_accepts(value, stored):
    options = bp.Options()
    options.store_attempt_positions = value
    assert options.store_attempt_positions is stored


@pytest.mark.parametrize("value", ["yes", b"", [], (), {}])
def test_flag_refuses(value):
    options = bp.Options()
    options.store_attempt_positions = True
    with pytest.raises(TypeError):
        options.store_attempt_positions = value
    assert options.store_attempt_positions is True


def test_second_init_changes_nothing():
    options = bp.Options()
    options.maximum_spheres = 17
    assert options.__init__() is None
    assert options.maximum_spheres == 17
