import sys

import pytest

import brindle_pack as bp

from conftest import run_python


def test_module_docstring_and_contents():
    assert bp.__doc__ == "Random sequential addition of non overlapping spheres in a 3D box"
    public = {name for name in vars(bp) if not name.startswith("__")}
    assert public == {"Options", "SphereConfiguration", "Simulator"}
    for cls in (bp.Options, bp.SphereConfiguration, bp.Simulator):
        assert cls.__doc__ is None
        assert cls.__module__ == "brindle_pack"


def test_imports_without_numpy_gauge_or_companion():
    result = run_python(
        """
        import sys
        sys.modules["numpy"] = None  # any import of numpy now fails
        import brindle_pack
        assert "brindle_gauge" not in sys.modules
        assert "brindle_types" not in sys.modules
        options = brindle_pack.Options()
        options.random_seed = 3
        print("ok")
        """
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == "ok"


def test_reimport_returns_cached_module_and_classes():
    simulator_class = bp.Simulator
    del sys.modules["brindle_pack"]
    import brindle_pack as again

    assert again is bp
    assert again.Simulator is simulator_class


@pytest.mark.parametrize(
    "name, annotation, result",
    [
        ("random_seed", "typing.SupportsInt", "int"),
        ("target_packing_fraction", "typing.SupportsFloat", "float"),
        ("store_attempt_positions", "bool", "bool"),
    ],
)
def test_attribute_signatures_show_their_annotations(name, annotation, result):
    attribute = vars(bp.Options)[name]
    setter = f"(self: brindle_pack.Options, arg0: {annotation}) -> None"
    assert attribute.fset.__doc__.strip() == setter
    assert attribute.fget.__doc__.strip() == f"(self: brindle_pack.Options) -> {result}"
    with pytest.raises(TypeError) as refused:
        setattr(bp.Options(), name, "text")
    assert f"1. {setter}\n" in str(refused.value)


def test_no_constructor_for_sphere_configuration():
    with pytest.raises(TypeError, match=r"^brindle_pack\.SphereConfiguration: No constructor defined!$"):
        bp.SphereConfiguration()


@pytest.mark.parametrize("cls", [bp.Options, bp.Simulator])
def test_classes_can_be_subclassed(cls):
    class Derived(cls):
        pass

    assert issubclass(Derived, cls)


def test_no_dynamic_attributes():
    options = bp.Options()
    with pytest.raises(AttributeError):
        options.maximum_sphere = 10  # misspelt on purpose
    with pytest.raises(AttributeError):
        del options.random_seed
    assert not hasattr(options, "maximum_sphere")


@pytest.mark.parametrize("module", ["brindle_pack", "brindle_gauge"])
def test_sub_interpreters_are_refused(module):
    interpreters = pytest.importorskip("_xxsubinterpreters")
    interpreter = interpreters.create()
    try:
        with pytest.raises(interpreters.RunFailedError, match="does not support loading in subinterpreters"):
            interpreters.run_string(interpreter, f"import sys; sys.path[:0] = {sys.path!r}; import {module}")
    finally:
        interpreters.destroy(interpreter)
