import importlib
import sys

import brindle_gauge
import pytest
from brindle_gauge import Result

DOCSTRINGS = {
    "positions": "Particle positions as a NumPy array of shape (N, 3)",
    "radii": "Particle radii as a NumPy array of shape (N)",
    "domain_box": "Simulation domain box object",
    "pair_correlation_centers": "Bin centers for the pair correlation function",
    "pair_correlation_mean_values": "Bin centers for the mean pair correlation function",
    "pair_correlation_std_values": "Bin centers for the standard deviation of the pair correlation function",
    "pair_correlation_values": "Pair correlation values g(r)",
    "domain": "Simulation domain box object",
}


def test_module_holds_only_the_result_class():
    assert brindle_gauge.__doc__ is None
    assert [name for name in vars(brindle_gauge) if not name.startswith("__")] == ["Result"]
    assert Result.__doc__ is None
    assert Result.__module__ == "brindle_gauge"


def test_class_members_in_registration_order():
    own = [name for name in vars(Result) if not name.startswith("__")]
    assert own == ["_pybind11_conduit_v1_", *DOCSTRINGS, "compute_pair_correlation_function"]


@pytest.mark.parametrize("name, doc", DOCSTRINGS.items())
def test_property_docstrings(name, doc):
    prop = vars(Result)[name]
    assert isinstance(prop, property) and prop.fset is None and prop.fdel is None
    assert prop.__doc__ == doc


def test_method_docstring_follows_its_signature():
    lines = Result.compute_pair_correlation_function.__doc__.splitlines()
    assert lines[0] == (
        "compute_pair_correlation_function(self: brindle_gauge.Result, bins: typing.SupportsInt = 90, "
        "maximum_distance: typing.SupportsFloat = 0.0, method: str = 'grid', "
        "maximum_number_of_pairs: typing.SupportsInt = 100000000, random_seed: typing.SupportsInt = 0, "
        "grid_cell_size: typing.SupportsFloat = 0.0) -> None"
    )
    assert lines[-1] == "Compute the pair correlation function and store the result internally"


def test_constructor_lists_both_signatures_in_order():
    doc = Result.__init__.__doc__
    first, second = doc.index("1. __init__(self: brindle_gauge.Result, positions: "), doc.index("2. __init__(")
    assert first < second
    assert "Vector3d" in doc[first:second] and "Vector3d" not in doc[second:]


def test_reimport_gives_the_same_module_and_class():
    del sys.modules["brindle_gauge"]
    again = importlib.import_module("brindle_gauge")
    assert again is brindle_gauge
    assert again.Result is Result
