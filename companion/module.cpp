#include "companion/pybind11.hpp"

#include "companion/register.hpp"

// Companion classes that brindle_pack and brindle_gauge find in the shared
// type registry: the geometry value types, radius samplers and statistics.
PYBIND11_MODULE(brindle_types, m) {
    m.doc() = "Companion classes of the brindle sphere packing modules";
    register_vector3d(m);
    register_domain(m);
    register_samplers(m);
    register_statistics(m);
}
