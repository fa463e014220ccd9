import gc
import weakref

import numpy as np
import pytest
from brindle_gauge import Result
from brindle_types import Domain

ARRAYS = ["positions", "radii", "pair_correlation_centers", "pair_correlation_values",
          "pair_correlation_mean_values", "pair_correlation_std_values"]
ATTRIBUTES = ARRAYS[:2] + ["domain_box"] + ARRAYS[2:] + ["domain"]


@pytest.fixture
def analysed(make_box):
    points = [[0.5, 0.5, 0.5], [1.0, 2.0, 3.0], [4.0, 4.0, 4.5]]
    result = Result(points, [0.1, 0.2, 0.3], make_box((5, 6, 7), periodic=True))
    result.compute_pair_correlation_function(8)
    return result


def test_arrays_are_fresh_float64_copies(analysed):
    expected_shapes = {"positions": (3, 3), "radii": (3,), "pair_correlation_centers": (8,),
                       "pair_correlation_values": (8,), "pair_correlation_mean_values": (0,),
                       "pair_correlation_std_values": (0,)}
    for name in ARRAYS:
        first, second = getattr(analysed, name), getattr(analysed, name)
        assert first is not second
        assert first.dtype == np.float64 and first.shape == expected_shapes[name]
        assert first.flags.c_contiguous and first.flags.writeable and first.flags.owndata
        assert first.base is None
        # NumPy 2 gives every empty array zero strides, whatever it was asked for.
        if first.size:
            assert first.strides == ((24, 8) if name == "positions" else (8,))
            first[...] = -99.0
            assert not np.any(second == -99.0)
            assert not np.any(getattr(analysed, name) == -99.0), name


def test_positions_rows_follow_the_record(analysed):
    assert analysed.positions.tolist() == [[0.5, 0.5, 0.5], [1.0, 2.0, 3.0], [4.0, 4.0, 4.5]]
    assert analysed.radii.tolist() == [0.1, 0.2, 0.3]


def test_arrays_survive_recompute_and_their_producer(make_box):
    result = Result([[1.0, 1.0, 1.0], [2.0, 1.0, 1.0]], [], make_box())
    result.compute_pair_correlation_function(10, 5.0)
    centres, values = result.pair_correlation_centers, result.pair_correlation_values
    kept = centres.copy(), values.copy()
    result.compute_pair_correlation_function(3, method="mc", maximum_number_of_pairs=10)
    assert len(result.pair_correlation_centers) == 3
    alive = weakref.ref(result)
    del result
    gc.collect()
    assert alive() is None
    assert np.array_equal(centres, kept[0]) and np.array_equal(values, kept[1])
    assert values[2] > 100.0


@pytest.mark.parametrize("name", ATTRIBUTES)
def test_attributes_are_read_only(analysed, name):
    before = getattr(analysed, name)
    with pytest.raises(AttributeError):
        setattr(analysed, name, before)
    with pytest.raises(AttributeError):
        delattr(analysed, name)
    if name in ARRAYS:
        assert np.array_equal(getattr(analysed, name), before)


def test_no_attributes_of_its_own(analysed):
    with pytest.raises(AttributeError):
        analysed.colour = "red"


def test_domain_views_are_one_live_object(analysed):
    view = analysed.domain
    assert isinstance(view, Domain)
    assert analysed.domain_box is view
    view.lengths = [20.0, 20.0, 20.0]
    assert analysed.domain_box.lengths == [20.0, 20.0, 20.0]
    analysed.compute_pair_correlation_function(4)
    assert analysed.pair_correlation_centers.tolist() == [1.25, 3.75, 6.25, 8.75]


@pytest.mark.parametrize("name", ["domain", "domain_box"])
def test_domain_view_keeps_its_result_alive(make_box, name):
    result = Result([], [], make_box((5, 6, 7)))
    view = getattr(result, name)
    alive = weakref.ref(result)
    del result
    gc.collect()
    assert alive() is not None
    assert view.lengths == [5.0, 6.0, 7.0]
    del view
    gc.collect()
    assert alive() is None


class Derived(Result):
    pass


MEMBERS = ATTRIBUTES + ["compute_pair_correlation_function"]


@pytest.mark.parametrize("cls", [Result, Derived])
@pytest.mark.parametrize("name", MEMBERS)
def test_members_of_an_object_made_without_init_raise(cls, name):
    blank = cls.__new__(cls)
    with pytest.raises(ValueError, match="not initialized"):
        member = getattr(blank, name)
        member()


def test_init_after_new_gives_a_working_result(make_box):
    blank = Result.__new__(Result)
    with pytest.raises(ValueError):
        blank.radii
    blank.__init__([[1.0, 2.0, 3.0]], [0.5], make_box())
    assert blank.positions.tolist() == [[1.0, 2.0, 3.0]] and blank.radii.tolist() == [0.5]


def test_subclasses_share_the_members(make_box):
    derived = Derived([[1.0, 2.0, 3.0]], [0.5], make_box())
    assert derived.positions.tolist() == [[1.0, 2.0, 3.0]]
