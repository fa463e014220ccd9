/*
 * Exposes Simulator to Python, built from a Domain, a shared RadiusSampler and Options. Reset,
 * run, single insertion and statistics stay under _cpp_ names, while the sphere configuration and
 * the domain are read-only properties.
 */
#include "modules/pybind11.hpp"

#include <memory>

#include "core/array_conversions.hpp"
#include "modules/pack/register.hpp"
#include "simulator/simulator.hpp"

void register_simulator(py::module_& m) {
    py::class_<Simulator>(m, "Simulator")
        .def(py::init<Domain, std::shared_ptr<RadiusSampler>, Options>(), "domain"_a,
             "radius_sampler"_a, "options"_a)
        .def("_cpp_reset", &Simulator::reset)
        .def("_cpp_run", &Simulator::run)
        .def("_cpp_attempt_single_insertion", &Simulator::attempt_single_insertion)
        .def_property_readonly("sphere_configuration", &Simulator::sphere_configuration)
        .def_readonly("_cpp_statistics", &Simulator::statistics)
        .def_readonly("domain", &Simulator::domain)
        .def("_cpp_attempted_positions_numpy", [](const Simulator& simulator) {
            // Copies the stored attempt positions into a NumPy array afresh on each call.
            return brindle::positions_to_numpy(simulator.attempted_positions);
        });
}
