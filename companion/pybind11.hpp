#pragma once

// Included first by every binding file of the companion module: the project's
// pybind11 header, and the same guard for the classes only this module binds.
#include "modules/pybind11.hpp"

#include "companion/radius_samplers.hpp"
#include "companion/random_engine.hpp"

BRINDLE_GUARD_UNINITIALISED(ConstantRadiusSampler)
BRINDLE_GUARD_UNINITIALISED(UniformRadiusSampler)
BRINDLE_GUARD_UNINITIALISED(RandomEngine)
