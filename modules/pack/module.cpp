/*
 * Builds the brindle_pack module by registering Options, SphereConfiguration and Simulator on it.
 */
#include "modules/pybind11.hpp"

#include "modules/pack/register.hpp"

PYBIND11_MODULE(brindle_pack, m) {
    m.doc() = "Random sequential addition of non overlapping spheres in a 3D box";
    register_options(m);
    register_sphere_configuration(m);
    register_simulator(m);
}
