import subprocess
import sys
import textwrap

import pytest

import brindle_types as bt


@pytest.fixture(params=[True, False], ids=["periodic", "walled"])
def box(request):
    return bt.Domain(lengths=(10.0, 12.0, 8.0), periodic=request.param)


def run_python(code):
    """Runs code in a fresh interpreter; returns the completed process."""
    return subprocess.run(
        [sys.executable, "-c", textwrap.dedent(code)],
        capture_output=True,
        text=True,
        check=False,
    )


def assert_fresh_copy(make_array, mutate):
    """An array handed to Python is a copy: writing to it changes nothing
    inside, and it survives whatever `mutate` does to its producer."""
    first = make_array()
    snapshot = first.copy()
    first[...] = -12345.0
    second = make_array()
    assert second is not first
    assert not (second.size and (second == -12345.0).all())
    mutate()
    assert (first == -12345.0).all()
    return snapshot, second
