/*
 * Exposes the simulator's Statistics to Python as a read-only record. Python can read each
 * counter, radius summary, packing fraction and timing field but cannot set any of them, and print
 * is forwarded as it is.
 */
#include "companion/pybind11.hpp"

#include "companion/register.hpp"
#include "simulator/statistics.hpp"

void register_statistics(py::module_& m) {
    // No constructor is bound, so Python cannot create a Statistics; it only receives ones made on
    // the C++ side.
    py::class_<Statistics>(m, "Statistics")
        .def_readonly("attempted_insertions", &Statistics::attempted_insertions)
        .def_readonly("accepted_insertions", &Statistics::accepted_insertions)
        .def_readonly("rejected_insertions", &Statistics::rejected_insertions)
        .def_readonly("consecutive_rejections", &Statistics::consecutive_rejections)
        .def_readonly("sphere_count", &Statistics::sphere_count)
        .def_readonly("radius_min", &Statistics::radius_min)
        .def_readonly("radius_max", &Statistics::radius_max)
        .def_readonly("radius_mean", &Statistics::radius_mean)
        .def_readonly("radius_median", &Statistics::radius_median)
        .def_readonly("radius_std", &Statistics::radius_std)
        .def_readonly("packing_fraction_geometry", &Statistics::packing_fraction_geometry)
        .def_readonly("packing_fraction_simulator", &Statistics::packing_fraction_simulator)
        .def_readonly("total_runtime", &Statistics::total_runtime)
        .def_readonly("start_time", &Statistics::start_time)
        .def_readonly("end_time", &Statistics::end_time)
        .def("print", &Statistics::print);
}
