import math

import numpy as np
import pytest
from brindle_gauge import Result
from brindle_types import Vector3d

ROWS = [[0.0, 0.0, 0.0], [1.0, 2.0, 3.0]]


def vectors(rows):
    return [Vector3d(*row) for row in rows]


@pytest.mark.parametrize(
    "positions, radii",
    [
        (vectors(ROWS), [0.5, 0.5]),  # Vector3d objects, floats
        (tuple(vectors(ROWS)), (1, 2)),  # Vector3d objects, ints
        (ROWS, [0.5, 0.5]),  # rows of floats
        ([tuple(row) for row in ROWS], np.array([0.5, 0.5])),
        ([[0, 0, 0], [1, 2, 3]], [True, 2]),  # rows of ints
        (np.array(ROWS), np.array([0.5, 0.5])),
        (np.array(ROWS, dtype=np.int32), np.array([1, 2], dtype=np.int8)),
        (np.array(ROWS, dtype=np.float32), [0.5, 0.5]),
    ],
)
def test_both_forms_of_positions_build_the_same_record(make_box, positions, radii):
    box = make_box((3, 4, 5), periodic=True)
    result = Result(positions, radii, box)
    assert np.array_equal(result.positions, ROWS)
    assert result.positions.dtype == np.float64
    assert np.array_equal(result.radii, np.asarray(radii, dtype=float))
    assert result.domain.lengths == [3.0, 4.0, 5.0] and result.domain.periodic


def test_keywords_reach_both_constructors(make_box):
    for positions in (vectors(ROWS), ROWS):
        result = Result(radii=[1.0], domain=make_box(), positions=positions)
        assert np.array_equal(result.positions, ROWS)


def test_data_is_taken_unchecked(make_box):
    result = Result(ROWS + [[50.0, -1.0, math.inf]], [-1.0, math.nan], make_box((0, -1, 2)))
    assert result.positions.shape == (3, 3)
    assert result.radii[0] == -1.0 and math.isnan(result.radii[1])
    assert result.domain.lengths == [0.0, -1.0, 2.0]


@pytest.mark.parametrize("positions", [[], ()])
def test_empty_positions(make_box, positions):
    result = Result(positions, [], make_box())
    assert result.positions.shape == (0, 3)
    assert result.radii.shape == (0,)


@pytest.mark.parametrize(
    "positions",
    [np.zeros((2, 2)), np.zeros((2, 4)), [[1.0, 2.0]], [[]], [[1.0, 2.0, 3.0], [1.0, 2.0, 3.0, 4.0]]],
)
def test_rows_of_other_lengths_are_refused(make_box, positions):
    with pytest.raises(ValueError, match=r"^Each position entry must contain exactly three values\.$"):
        Result(positions, [], make_box())


@pytest.mark.parametrize(
    "args",
    [
        ([], [], None),
        ("abc", [], "box"),
        (b"abc", [], "box"),
        ({1: 2}, [], "box"),
        ([Vector3d(), [1.0, 2.0, 3.0]], [], "box"),  # mixed kinds
        ([None], [], "box"),
        (ROWS, "12", "box"),
        (ROWS, [], 5),
        (ROWS, []),
        (),
    ],
)
def test_arguments_no_constructor_accepts(make_box, args):
    args = tuple(make_box() if arg == "box" else arg for arg in args)
    with pytest.raises(TypeError, match="incompatible constructor arguments"):
        Result(*args)


def test_unknown_keyword_is_refused(make_box):
    with pytest.raises(TypeError, match="incompatible constructor arguments"):
        Result(ROWS, [], make_box(), colour=1)


def test_record_keeps_copies_of_its_inputs(make_box):
    box = make_box((1, 2, 3))
    points = vectors(ROWS)
    radii = [0.5, 0.5]
    result = Result(points, radii, box)
    box.lengths = [9.0, 9.0, 9.0]
    box.periodic = True
    points[0].x = 42.0
    radii[0] = 7.0
    assert result.domain.lengths == [1.0, 2.0, 3.0] and not result.domain.periodic
    assert np.array_equal(result.positions, ROWS)
    assert result.radii[0] == 0.5


def test_a_second_init_changes_nothing(make_box):
    result = Result(ROWS, [1.0, 2.0], make_box())
    assert result.__init__([[5.0, 5.0, 5.0]], [3.0], make_box((2, 2, 2))) is None
    assert np.array_equal(result.positions, ROWS)
    assert result.domain.lengths == [10.0, 10.0, 10.0]


# One-shot iterables are read once, whichever constructor their items fit:
# none of them may end up as a Result that silently lost its positions.
@pytest.mark.parametrize(
    "make_positions",
    [
        lambda: (row for row in ROWS),
        lambda: (tuple(int(v) for v in row) for row in ROWS),
        lambda: map(list, ROWS),
        lambda: zip([0, 1], [0.0, 2.0], [0, 3]),
        lambda: (v for v in vectors(ROWS)),
        lambda: map(lambda row: Vector3d(*row), ROWS),
    ],
    ids=["generator of rows", "generator of int tuples", "map", "zip", "generator of Vector3d", "map to Vector3d"],
)
def test_one_shot_iterables_keep_their_positions(make_box, make_positions):
    result = Result(make_positions(), iter_radii(), make_box())
    assert np.array_equal(result.positions, ROWS)
    assert np.array_equal(result.radii, [1.0, 2.0])


def iter_radii():
    return (r for r in [1, 2])


def test_one_shot_iterables_are_refused_like_sequences(make_box):
    with pytest.raises(ValueError, match="exactly three values"):
        Result((row[:2] for row in ROWS), [], make_box())
    for items in (["abc"], [Vector3d(), [1.0, 2.0, 3.0]], [None]):
        with pytest.raises(TypeError, match="incompatible constructor arguments"):
            Result(iter_of(items), [], make_box())
    with pytest.raises(TypeError, match="incompatible constructor arguments"):
        Result((row for row in ROWS), [], None)


def iter_of(items):
    return (item for item in items)


def test_empty_one_shot_iterable_is_an_empty_record(make_box):
    assert Result(iter_of([]), [], make_box()).positions.shape == (0, 3)


def test_error_raised_while_reading_positions_propagates(make_box):
    def failing():
        yield [1.0, 2.0, 3.0]
        raise KeyError("reading failed")

    with pytest.raises(KeyError, match="reading failed"):
        Result(failing(), [], make_box())


def test_re_iterable_collections_of_rows(make_box):
    assert Result({(1.0, 2.0, 3.0)}, [], make_box()).positions.tolist() == [[1.0, 2.0, 3.0]]
    assert Result({"a": (1, 2, 3)}.values(), [], make_box()).positions.tolist() == [[1.0, 2.0, 3.0]]
