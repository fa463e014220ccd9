/*
 * Binds Vector3d and Domain as Python value classes with writable fields. Vector3d coordinates
 * default to zero, and a Domain is non-periodic unless asked; lengths are not checked until a
 * SpatialGrid is built.
 */
#include "companion/pybind11.hpp"

#include "companion/register.hpp"
#include "core/domain.hpp"
#include "core/vector3d.hpp"

void register_vector3d(py::module_& m) {
    py::class_<Vector3d>(m, "Vector3d")
        .def(py::init<double, double, double>(), "x"_a = 0.0, "y"_a = 0.0, "z"_a = 0.0)
        .def_readwrite("x", &Vector3d::x)
        .def_readwrite("y", &Vector3d::y)
        .def_readwrite("z", &Vector3d::z);
}

void register_domain(py::module_& m) {
    py::class_<Domain>(m, "Domain")
        .def(py::init<std::array<double, 3>, bool>(), "lengths"_a, "periodic"_a = false)
        .def_readwrite("lengths", &Domain::lengths)
        .def_readwrite("periodic", &Domain::periodic);
}
