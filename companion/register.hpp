/*
 * Declarations of the binding functions the companion module calls in turn.
 */
#pragma once

#include "companion/pybind11.hpp"

void register_vector3d(py::module_& m);
void register_domain(py::module_& m);
void register_samplers(py::module_& m);
void register_statistics(py::module_& m);
