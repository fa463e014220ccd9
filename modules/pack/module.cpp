#include "modules/pybind11.hpp"

PYBIND11_MODULE(brindle_pack, m) {
    m.doc() = "Random sequential addition of non overlapping spheres in a 3D box";
}
