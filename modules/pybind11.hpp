#pragma once

// Included first by every binding file of every module: one set of pybind11
// headers and declarations keeps the shared type registry consistent.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

namespace py = pybind11;
using namespace pybind11::literals;
