#include "modules/pybind11.hpp"

PYBIND11_MODULE(brindle_gauge, m) {
    (void)m;
}
