/*
 * Declares the registration functions that module.cpp calls on the brindle_pack module.
 */
#pragma once

#include "modules/pybind11.hpp"

void register_options(py::module_& m);
void register_sphere_configuration(py::module_& m);
void register_simulator(py::module_& m);
