"""Every bound method, getter and setter refuses a `self` that holds no
object: None (a TypeError, as for any argument of the wrong type) and an
object made by `Cls.__new__(Cls)` whose __init__ never ran (a ValueError).
Each call runs in a fresh interpreter, so a crash fails its case alone."""

import pytest

import brindle_gauge
import brindle_pack
import brindle_types

from conftest import run_python

MODULES = (brindle_pack, brindle_gauge, brindle_types)

# What each setter is given: a value its attribute accepts.
SETTER_EXAMPLES = {
    "Options": "brindle_pack.Options()",
    "Vector3d": "brindle_types.Vector3d()",
    "Domain": "brindle_types.Domain([1.0, 1.0, 1.0], True)",
}
# Arguments after `self` that convert, for the methods that take any.
METHOD_ARGUMENTS = {
    ("RandomEngine", "uniform"): "0.0, 1.0",
    ("RadiusSampler", "sample_radius"): "None",
}


def bound_callables():
    """(module, class, member, accessor) for every callable that takes `self`,
    besides __init__ and pybind11's own `_pybind11_conduit_v1_`."""
    cases = []
    for module in MODULES:
        for class_name, cls in vars(module).items():
            if not isinstance(cls, type):
                continue
            for name, member in vars(cls).items():
                if isinstance(member, property):
                    cases.append((module.__name__, class_name, name, "fget"))
                    if member.fset is not None:
                        cases.append((module.__name__, class_name, name, "fset"))
                elif type(member).__name__ == "instancemethod" and name not in (
                    "__init__",
                    "_pybind11_conduit_v1_",
                ):
                    cases.append((module.__name__, class_name, name, "call"))
    return cases


CASES = bound_callables()


def test_the_table_covers_every_module():
    assert {case[0] for case in CASES} == {module.__name__ for module in MODULES}
    assert ("brindle_pack", "Simulator", "_cpp_run", "call") in CASES
    assert ("brindle_types", "Statistics", "print", "call") in CASES


@pytest.mark.parametrize(
    "self_expression, error",
    [
        ("None", "TypeError: incompatible function arguments"),
        ("cls.__new__(cls)", "ValueError: instance is not initialized"),
    ],
    ids=["None", "uninitialised"],
)
@pytest.mark.parametrize("module, class_name, name, accessor", CASES, ids=lambda v: str(v))
def test_self_without_an_object_is_refused(module, class_name, name, accessor, self_expression, error):
    if accessor == "fget":
        call = "member.fget(self)"
    elif accessor == "fset":
        call = f"member.fset(self, getattr({SETTER_EXAMPLES[class_name]}, {name!r}))"
    else:
        arguments = METHOD_ARGUMENTS.get((class_name, name), "")
        call = f"member(self{', ' + arguments if arguments else ''})"
    result = run_python(
        f"""
        import brindle_gauge, brindle_pack, brindle_types
        cls = {module}.{class_name}
        member = vars(cls)[{name!r}]
        self = {self_expression}
        try:
            {call}
        except Exception as caught:
            print(type(caught).__name__, caught)
        else:
            print("no error")
        """
    )
    assert result.returncode == 0, result.stderr
    kind, message = error.split(": ")
    assert result.stdout.startswith(kind + " "), result.stdout
    assert message in result.stdout, result.stdout
