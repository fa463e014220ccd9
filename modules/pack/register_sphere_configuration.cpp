/*
 * Exposes SphereConfiguration to Python without a constructor, so Python only receives instances
 * made in C++. Count is the number of radii, and positions and radii come back as NumPy arrays.
 */
#include "modules/pybind11.hpp"

#include "core/array_conversions.hpp"
#include "modules/pack/register.hpp"
#include "simulator/sphere_configuration.hpp"

void register_sphere_configuration(py::module_& m) {
    py::class_<SphereConfiguration>(m, "SphereConfiguration")
        .def_property_readonly("count",
                               [](const SphereConfiguration& spheres) { return spheres.radii.size(); })
        .def("total_sphere_volume", &SphereConfiguration::total_sphere_volume)
        .def("positions_numpy",
             [](const SphereConfiguration& spheres) { return brindle::positions_to_numpy(spheres.positions); })
        .def("radii_numpy",
             [](const SphereConfiguration& spheres) { return brindle::vector_to_numpy(spheres.radii); });
}
