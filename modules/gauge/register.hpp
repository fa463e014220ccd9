/*
 * Declares the function that binds Result onto brindle_gauge.
 */
#pragma once

#include "modules/pybind11.hpp"

void register_result(py::module_& m);
