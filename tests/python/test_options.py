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


ACCEPTED = [
    (UNSIGNED, 2**64 - 1, 2**64 - 1),
    (UNSIGNED, True, 1),
    (UNSIGNED, np.int64(7), 7),
    (UNSIGNED, np.uint64(5), 5),
    (UNSIGNED, np.float32(2.75), 2),
    (UNSIGNED, decimal.Decimal("2.75"), 2),
    (DOUBLES, 1, 1.0),
    (DOUBLES, True, 1.0),
    (DOUBLES, -1.0, -1.0),
    (DOUBLES, math.inf, math.inf),
    (DOUBLES, np.float32(0.5), 0.5),
    (DOUBLES, np.int64(3), 3.0),
    (DOUBLES, decimal.Decimal("0.25"), 0.25),
]
REFUSED = [
    *[(UNSIGNED, v) for v in (5.0, np.float64(3.0), 2**64, -1, "7", None, b"1", [1], 1j)],
    *[(DOUBLES, v) for v in (None, "0.5", b"0.5", 10**400, 1j, [0.5])],
]


@pytest.mark.parametrize("fields, value, stored", ACCEPTED)
def test_numeric_fields_accept(fields, value, stored):
    options = bp.Options()
    for field in fields:
        setattr(options, field, value)
        read = getattr(options, field)
        assert read == stored and type(read) is type(stored), field


@pytest.mark.parametrize("fields, value", REFUSED)
def test_numeric_fields_refuse_and_keep_value(fields, value):
    options = bp.Options()
    for field in fields:
        setattr(options, field, 42)
        with pytest.raises(TypeError):
            setattr(options, field, value)
        assert getattr(options, field) == 42, field


@pytest.mark.parametrize("field", DOUBLES)
def test_double_fields_keep_nan_and_negative_zero(field):
    options = bp.Options()
    setattr(options, field, float("nan"))
    assert math.isnan(getattr(options, field))
    setattr(options, field, -0.0)
    assert math.copysign(1.0, getattr(options, field)) == -1.0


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
