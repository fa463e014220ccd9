/*
 * Defines the brindle_gauge extension module, which holds only the Result class.
 */
#include "modules/pybind11.hpp"

#include "modules/gauge/register.hpp"

PYBIND11_MODULE(brindle_gauge, m) {
    register_result(m);
}
