/*
 * Exposes Options to Python as a default-constructible class whose nine fields are all readable
 * and writable attributes under their C++ names.
 */
#include "modules/pybind11.hpp"

#include "modules/pack/register.hpp"
#include "simulator/options.hpp"

void register_options(py::module_& m) {
    // py::init<> keeps the defaults from options.hpp: for example, maximum_attempts starts at
    // 2000000 and random_seed at 0, which seeds from the system's random device.
    py::class_<Options>(m, "Options")
        .def(py::init<>())
        .def_readwrite("random_seed", &Options::random_seed)
        .def_readwrite("maximum_attempts", &Options::maximum_attempts)
        .def_readwrite("maximum_spheres", &Options::maximum_spheres)
        .def_readwrite("maximum_consecutive_rejections", &Options::maximum_consecutive_rejections)
        .def_readwrite("target_packing_fraction", &Options::target_packing_fraction)
        .def_readwrite("minimum_center_separation_addition",
                       &Options::minimum_center_separation_addition)
        .def_readwrite("containment_padding", &Options::containment_padding)
        .def_readwrite("spatial_grid_cell_size", &Options::spatial_grid_cell_size)
        .def_readwrite("store_attempt_positions", &Options::store_attempt_positions);
}
