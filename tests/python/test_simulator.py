import gc
import math
import weakref

import numpy as np
import pytest

import brindle_pack as bp
import brindle_types as bt

from conftest import assert_fresh_copy, run_python


def make_options(**fields):
    options = bp.Options()
    options.random_seed = 12345
    for name, value in fields.items():
        setattr(options, name, value)
    return options


@pytest.fixture
def periodic_box():
    return bt.Domain(lengths=(10.0, 10.0, 10.0), periodic=True)


def packed(simulator):
    config = simulator.sphere_configuration
    return config.positions_numpy(), config.radii_numpy()


def assert_no_overlaps(box, centres, radii, separation=0.0):
    lengths = np.array(box.lengths)
    d = centres[:, None, :] - centres[None, :, :]
    if box.periodic:
        d = np.where(d > 0.5 * lengths, d - lengths, d)
        d = np.where(d < -0.5 * lengths, d + lengths, d)
    distance = np.sqrt((d**2).sum(axis=-1))
    reach = radii[:, None] + radii[None, :] + separation
    np.fill_diagonal(distance, np.inf)
    assert (distance >= reach).all()


class TestConstruction:
    def test_by_position_or_keyword_alike(self, periodic_box):
        sampler = bt.ConstantRadiusSampler(0.5)
        a = bp.Simulator(periodic_box, sampler, make_options(maximum_spheres=20))
        b = bp.Simulator(options=make_options(maximum_spheres=20), domain=periodic_box,
                         radius_sampler=sampler)
        a._cpp_run()
        b._cpp_run()
        np.testing.assert_array_equal(packed(a)[0], packed(b)[0])

    @pytest.mark.parametrize("missing", ["domain", "radius_sampler", "options"])
    def test_every_argument_is_required(self, periodic_box, missing):
        args = {"domain": periodic_box, "radius_sampler": bt.ConstantRadiusSampler(1.0),
                "options": bp.Options()}
        del args[missing]
        with pytest.raises(TypeError):
            bp.Simulator(**args)

    def test_none_sampler_is_a_value_error(self, periodic_box):
        with pytest.raises(ValueError, match=r"^radius_sampler must be valid\.$"):
            bp.Simulator(periodic_box, None, bp.Options())

    @pytest.mark.parametrize("sampler", [None, bt.ConstantRadiusSampler(1.0)], ids=["no-sampler", "sampler"])
    @pytest.mark.parametrize("which", ["domain", "options"])
    def test_none_domain_or_options_is_a_type_error(self, periodic_box, which, sampler):
        args = {"domain": periodic_box, "radius_sampler": sampler, "options": bp.Options()}
        args[which] = None
        with pytest.raises(TypeError, match="incompatible constructor arguments"):
            bp.Simulator(**args)

    @pytest.mark.parametrize("which, value", [("domain", (1, 2, 3)), ("radius_sampler", 1.0),
                                              ("options", {})])
    def test_wrong_classes_are_refused(self, periodic_box, which, value):
        args = {"domain": periodic_box, "radius_sampler": bt.ConstantRadiusSampler(1.0),
                "options": bp.Options()}
        args[which] = value
        with pytest.raises(TypeError, match="incompatible constructor arguments"):
            bp.Simulator(**args)

    def test_arguments_are_copied(self, periodic_box):
        options = make_options(maximum_spheres=3)
        simulator = bp.Simulator(periodic_box, bt.ConstantRadiusSampler(0.5), options)
        options.maximum_spheres = 50
        periodic_box.lengths = [99.0, 99.0, 99.0]
        simulator._cpp_run()
        assert simulator.sphere_configuration.count == 3
        assert simulator.domain.lengths == [10.0, 10.0, 10.0]

    def test_second_init_changes_nothing(self, periodic_box):
        simulator = bp.Simulator(periodic_box, bt.ConstantRadiusSampler(0.5), make_options(maximum_spheres=2))
        simulator._cpp_run()
        assert simulator.__init__(bt.Domain([1, 1, 1]), bt.ConstantRadiusSampler(9.0), bp.Options()) is None
        assert simulator.sphere_configuration.count == 2
        assert simulator.domain.lengths == [10.0, 10.0, 10.0]


class TestRuns:
    def test_same_seed_same_packing_and_reset_continues_the_stream(self, box):
        sampler = bt.UniformRadiusSampler(0.3, 0.6)
        options = make_options(maximum_spheres=60)
        first = bp.Simulator(box, sampler, options)
        second = bp.Simulator(box, sampler, options)
        first._cpp_run()
        second._cpp_run()
        np.testing.assert_array_equal(packed(first)[0], packed(second)[0])
        np.testing.assert_array_equal(packed(first)[1], packed(second)[1])
        before = packed(first)[0]
        first._cpp_reset()
        first._cpp_run()
        assert not np.array_equal(packed(first)[0], before)

    def test_packing_has_no_overlaps_and_stays_inside_walls(self, box):
        options = make_options(maximum_consecutive_rejections=2000, containment_padding=0.1,
                               minimum_center_separation_addition=0.05)
        simulator = bp.Simulator(box, bt.UniformRadiusSampler(0.2, 0.8), options)
        simulator._cpp_run()
        centres, radii = packed(simulator)
        assert len(radii) > 50
        assert_no_overlaps(box, centres, radii, separation=0.05)
        lengths = np.array(box.lengths)
        if box.periodic:
            assert ((centres >= 0) & (centres < lengths)).all()
        else:
            reach = (radii + 0.1)[:, None]
            assert ((centres >= reach) & (centres <= lengths - reach)).all()

    def test_single_attempts_return_bools_and_count(self, periodic_box):
        simulator = bp.Simulator(periodic_box, bt.ConstantRadiusSampler(1.0), make_options())
        outcomes = [simulator._cpp_attempt_single_insertion() for _ in range(30)]
        assert all(type(o) is bool for o in outcomes)
        stats = simulator._cpp_statistics
        assert stats.attempted_insertions == 30
        assert stats.accepted_insertions == sum(outcomes) == simulator.sphere_configuration.count

    def test_margin_too_large_is_a_value_error(self):
        box = bt.Domain(lengths=(1.0, 1.0, 1.0), periodic=False)
        simulator = bp.Simulator(box, bt.ConstantRadiusSampler(0.6), make_options())
        with pytest.raises(ValueError, match=r"^Margin is too large for the domain size\.$"):
            simulator._cpp_attempt_single_insertion()
        assert simulator._cpp_statistics.attempted_insertions == 1

    @pytest.mark.parametrize("lengths", [(0.0, 1.0, 1.0), (1.0, -2.0, 1.0)])
    def test_non_positive_box_is_a_value_error(self, lengths):
        simulator = bp.Simulator(bt.Domain(lengths, periodic=True), bt.ConstantRadiusSampler(0.1), make_options())
        with pytest.raises(ValueError, match=r"^Box lengths must be positive\.$"):
            simulator._cpp_run()


class PythonSampler(bt.RadiusSampler):
    """Draws like UniformRadiusSampler, but in Python, through the engine view."""

    def __init__(self, minimum, maximum):
        super().__init__()
        self.minimum, self.maximum = minimum, maximum
        self.engines = []

    def sample_radius(self, engine):
        self.engines.append(engine)
        return engine.uniform(self.minimum, self.maximum)

    def maximum_radius(self):
        return self.maximum


class TestPythonSamplers:
    def test_draws_from_the_simulators_own_stream(self, box):
        options = make_options(maximum_spheres=40)
        native = bp.Simulator(box, bt.UniformRadiusSampler(0.4, 0.7), options)
        python = bp.Simulator(box, PythonSampler(0.4, 0.7), options)
        native._cpp_run()
        python._cpp_run()
        np.testing.assert_array_equal(packed(native)[0], packed(python)[0])
        np.testing.assert_array_equal(packed(native)[1], packed(python)[1])

    def test_engine_view_is_detached_after_the_call(self, periodic_box):
        sampler = PythonSampler(0.5, 0.5)
        simulator = bp.Simulator(periodic_box, sampler, make_options())
        simulator._cpp_attempt_single_insertion()
        kept = sampler.engines[0]
        for use in (kept, lambda: kept.uniform(0.0, 1.0)):
            with pytest.raises(RuntimeError, match="only usable inside the sample_radius call"):
                use()

    def test_sampler_lives_as_long_as_the_simulator(self, periodic_box):
        sampler = PythonSampler(0.5, 0.5)
        alive = weakref.ref(sampler)
        simulator = bp.Simulator(periodic_box, sampler, make_options(maximum_spheres=5))
        del sampler
        gc.collect()
        assert alive() is not None
        simulator._cpp_run()
        assert simulator.sphere_configuration.count == 5
        del simulator
        gc.collect()
        assert alive() is None

    def test_sampler_exception_reaches_caller_unchanged(self, periodic_box):
        error = KeyError("broken sampler")

        class Failing(bt.RadiusSampler):
            def sample_radius(self, engine):
                raise error

            def maximum_radius(self):
                return 1.0

        simulator = bp.Simulator(periodic_box, Failing(), make_options())
        with pytest.raises(KeyError) as caught:
            simulator._cpp_run()
        assert caught.value is error
        assert simulator._cpp_statistics.attempted_insertions == 1

    def test_missing_override_is_reported(self, periodic_box):
        class Incomplete(bt.RadiusSampler):
            def maximum_radius(self):
                return 1.0

        simulator = bp.Simulator(periodic_box, Incomplete(), make_options())
        with pytest.raises(RuntimeError, match="pure virtual function"):
            simulator._cpp_attempt_single_insertion()


class TestViews:
    @pytest.mark.parametrize("name", ["sphere_configuration", "_cpp_statistics", "domain"])
    def test_views_are_live_identical_and_keep_the_simulator(self, periodic_box, name):
        simulator = bp.Simulator(periodic_box, bt.ConstantRadiusSampler(0.5), make_options(maximum_spheres=4))
        view = getattr(simulator, name)
        assert getattr(simulator, name) is view
        alive = weakref.ref(simulator)
        del simulator
        gc.collect()
        assert alive() is not None
        del view
        gc.collect()
        assert alive() is None

    @pytest.mark.parametrize("name", ["sphere_configuration", "_cpp_statistics", "domain"])
    def test_views_are_read_only(self, periodic_box, name):
        simulator = bp.Simulator(periodic_box, bt.ConstantRadiusSampler(0.5), make_options())
        with pytest.raises(AttributeError):
            setattr(simulator, name, None)

    def test_views_follow_runs_and_resets(self, periodic_box):
        simulator = bp.Simulator(periodic_box, bt.ConstantRadiusSampler(0.5), make_options(maximum_spheres=7))
        stats = simulator._cpp_statistics
        config = simulator.sphere_configuration
        simulator._cpp_run()
        assert stats.sphere_count == config.count == 7
        assert config.total_sphere_volume() == pytest.approx(7 * 4.1887902047863905 * 0.125)
        simulator._cpp_reset()
        assert config.count == 0 and stats.attempted_insertions == 0

    def test_empty_simulator_arrays(self, periodic_box):
        simulator = bp.Simulator(periodic_box, bt.ConstantRadiusSampler(0.5), make_options())
        config = simulator.sphere_configuration
        assert config.count == 0 and config.total_sphere_volume() == 0.0
        # NumPy reports zero strides for every empty array, whatever it was made with.
        for array, shape in [(config.positions_numpy(), (0, 3)), (config.radii_numpy(), (0,)),
                             (simulator._cpp_attempted_positions_numpy(), (0, 3))]:
            assert array.dtype == np.float64 and array.shape == shape

    def test_arrays_are_fresh_owning_copies_in_acceptance_order(self, periodic_box):
        simulator = bp.Simulator(periodic_box, bt.UniformRadiusSampler(0.3, 0.5),
                                 make_options(maximum_spheres=10, store_attempt_positions=True))
        accepted = []
        while simulator.sphere_configuration.count < 10:
            if simulator._cpp_attempt_single_insertion():
                accepted.append(simulator._cpp_attempted_positions_numpy()[-1])
        config = simulator.sphere_configuration
        positions = config.positions_numpy()
        np.testing.assert_array_equal(positions, np.array(accepted))  # periodic: drawn inside the box
        for array in (positions, config.radii_numpy(), simulator._cpp_attempted_positions_numpy()):
            assert array.flags.c_contiguous and array.flags.writeable and array.flags.owndata
            assert array.base is None
        for make in (config.positions_numpy, config.radii_numpy, simulator._cpp_attempted_positions_numpy):
            assert_fresh_copy(make, lambda: simulator._cpp_attempt_single_insertion())
        assert simulator._cpp_attempted_positions_numpy().shape == (
            simulator._cpp_statistics.attempted_insertions, 3)


UNINITIALISED_MEMBERS = {
    bp.Simulator: [
        lambda s: s._cpp_run(),
        lambda s: s._cpp_reset(),
        lambda s: s._cpp_attempt_single_insertion(),
        lambda s: s.sphere_configuration,
        lambda s: s._cpp_statistics,
        lambda s: s.domain,
        lambda s: s._cpp_attempted_positions_numpy(),
    ],
    bp.Options: [lambda o: o.random_seed, lambda o: setattr(o, "containment_padding", 1.0)],
    bp.SphereConfiguration: [
        lambda c: c.count,
        lambda c: c.total_sphere_volume(),
        lambda c: c.positions_numpy(),
        lambda c: c.radii_numpy(),
    ],
}


@pytest.mark.parametrize(
    "cls, member",
    [(cls, member) for cls, members in UNINITIALISED_MEMBERS.items() for member in members],
)
def test_members_of_uninitialised_objects_raise(cls, member):
    obj = cls.__new__(cls)
    with pytest.raises(ValueError, match="not initialized"):
        member(obj)


def test_uninitialised_options_cannot_reach_a_simulator(periodic_box):
    with pytest.raises(ValueError, match="not initialized"):
        bp.Simulator(periodic_box, bt.ConstantRadiusSampler(1.0), bp.Options.__new__(bp.Options))


def test_run_without_gauge_is_carried_out_then_fails():
    result = run_python(
        """
        import brindle_pack as bp, brindle_types as bt
        options = bp.Options()
        options.random_seed = 1
        options.maximum_spheres = 5
        simulator = bp.Simulator(bt.Domain([10, 10, 10], True), bt.ConstantRadiusSampler(0.5), options)
        try:
            simulator._cpp_run()
        except TypeError as error:
            assert str(error).startswith(
                "Unable to convert function return value to a Python type! The signature was\\n\\t"), error
            assert type(error.__cause__) is TypeError
            assert str(error.__cause__) == "Unregistered type : Result", error.__cause__
        else:
            raise AssertionError("no TypeError")
        assert simulator._cpp_statistics.sphere_count == 5
        import brindle_gauge
        result = simulator._cpp_run()
        assert type(result) is brindle_gauge.Result
        assert result.positions.shape == (5, 3)
        print("ok")
        """
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == "ok"
