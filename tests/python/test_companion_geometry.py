import pytest

import brindle_types as bt


def test_domain_holds_lengths_and_flag():
    box = bt.Domain(lengths=(1, 2, 3), periodic=True)
    assert box.lengths == [1.0, 2.0, 3.0]
    assert box.periodic is True
    box.lengths = [4.0, 5.0, 6.5]
    box.periodic = False
    assert box.lengths == [4.0, 5.0, 6.5]
    assert box.periodic is False
    assert bt.Domain([1, 1, 1]).periodic is False


@pytest.mark.parametrize("lengths", [(1, 2), (1, 2, 3, 4), "abc", None])
def test_domain_refuses_anything_but_three_numbers(lengths):
    with pytest.raises(TypeError):
        bt.Domain(lengths)


def test_vector3d_defaults_and_fields():
    v = bt.Vector3d()
    assert (v.x, v.y, v.z) == (0.0, 0.0, 0.0)
    v = bt.Vector3d(1, z=3.5)
    v.y = -2
    assert (v.x, v.y, v.z) == (1.0, -2.0, 3.5)
