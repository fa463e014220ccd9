/*
 * Exposes the radius samplers to Python, so that Python code can use the built-in ones or subclass
 * RadiusSampler. When C++ calls a Python subclass, PyRadiusSampler wraps the engine in a
 * RandomEngine view and detaches it afterwards. A Python call to sample_radius goes the other way
 * and unwraps its RandomEngine back to the engine.
 */
#include "companion/pybind11.hpp"

#include "companion/radius_samplers.hpp"
#include "companion/random_engine.hpp"
#include "companion/register.hpp"
#include "simulator/radius_sampler.hpp"

namespace {

// Lets Python subclasses implement RadiusSampler. Deriving from
// trampoline_self_life_support keeps a Python sampler alive for as long as a
// simulator holds it.
class PyRadiusSampler : public RadiusSampler, public py::trampoline_self_life_support {
public:
    double sample_radius(std::mt19937_64& engine) override {
        // Every step below touches Python objects, so the GIL is taken first; pybind11 allows this
        // even when the caller already holds it.
        py::gil_scoped_acquire gil;
        const py::function override = py::get_override(static_cast<const RadiusSampler*>(this),
                                                        "sample_radius");
        if (!override) {
            py::pybind11_fail("Tried to call pure virtual function \"RadiusSampler::sample_radius\"");
        }
        py::object view = py::cast(RandomEngine(&engine));
        // Detach the view however the call ends: Python code may keep it.
        struct Detach {
            py::object& view;
            // Runs on return and when the override throws, so a view that Python kept raises on
            // use instead of reaching an engine that may be gone.
            ~Detach() { view.cast<RandomEngine&>().detach(); }
        } detach{view};
        return override(view).cast<double>();
    }

    double maximum_radius() override {
        PYBIND11_OVERRIDE_PURE(double, RadiusSampler, maximum_radius);
    }
};

}  // namespace

void register_samplers(py::module_& m) {
    py::class_<RandomEngine>(m, "RandomEngine")
        .def("__call__", &RandomEngine::next)
        .def("uniform", &RandomEngine::uniform, "lo"_a, "hi"_a);

    py::class_<RadiusSampler, PyRadiusSampler, py::smart_holder>(m, "RadiusSampler")
        .def(py::init<>())
        .def(
            "sample_radius",
            [](RadiusSampler& sampler, RandomEngine& engine) {
                // A detached view raises here rather than giving a stale engine.
                return sampler.sample_radius(engine.engine());
            },
            "engine"_a)
        .def("maximum_radius", &RadiusSampler::maximum_radius);

    // Naming RadiusSampler as the base lets a simulator accept these wherever a RadiusSampler is
    // expected.
    py::class_<ConstantRadiusSampler, RadiusSampler, py::smart_holder>(m, "ConstantRadiusSampler")
        .def(py::init<double>(), "radius"_a)
        .def_property_readonly("radius", &ConstantRadiusSampler::radius);

    py::class_<UniformRadiusSampler, RadiusSampler, py::smart_holder>(m, "UniformRadiusSampler")
        .def(py::init<double, double>(), "minimum"_a, "maximum"_a)
        .def_property_readonly("minimum", &UniformRadiusSampler::minimum)
        .def_property_readonly("maximum", &UniformRadiusSampler::maximum);
}
