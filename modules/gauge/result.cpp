/*
 * Binds Result for Python. It has two constructors, one for Vector3d points and one for coordinate
 * rows, each converted by the casters in result_arguments.hpp. It also exposes read-only array
 * properties and the pair correlation computation. The pair correlation properties return whatever
 * compute_pair_correlation_function last stored, and empty vectors before its first call.
 */
#include "modules/pybind11.hpp"

#include "modules/gauge/register.hpp"
#include "modules/gauge/result_arguments.hpp"
#include "modules/gauge/result_properties.hpp"

void register_result(py::module_& m) {
    using brindle::sequence_copy;
    // The unique_ptr holder matches the factories, which return std::unique_ptr<Result>. The
    // constructors are tried in the order they are defined here: points first, then rows. The
    // PointPositions caster depends on that order to read a one-shot iterable only once.
    py::class_<Result, std::unique_ptr<Result>>(m, "Result")
        .def(py::init(&brindle::result_from_points), "positions"_a, "radii"_a, "domain"_a)
        .def(py::init(&brindle::result_from_rows), "positions"_a, "radii"_a, "domain"_a)
        .def_property_readonly("positions", &brindle::result_positions_to_numpy,
                               "Particle positions as a NumPy array of shape (N, 3)")
        .def_property_readonly("radii", &sequence_copy<&Result::radii>,
                               "Particle radii as a NumPy array of shape (N)")
        .def_property_readonly("domain_box", &brindle::result_domain,
                               "Simulation domain box object")
        .def_property_readonly("pair_correlation_centers",
                               &sequence_copy<&Result::pair_correlation_centers>,
                               "Bin centers for the pair correlation function")
        .def_property_readonly("pair_correlation_mean_values",
                               &sequence_copy<&Result::pair_correlation_mean_values>,
                               "Bin centers for the mean pair correlation function")
        .def_property_readonly(
            "pair_correlation_std_values", &sequence_copy<&Result::pair_correlation_std_values>,
            "Bin centers for the standard deviation of the pair correlation function")
        .def_property_readonly("pair_correlation_values",
                               &sequence_copy<&Result::pair_correlation_values>,
                               "Pair correlation values g(r)")
        .def_readonly("domain", &Result::domain, "Simulation domain box object")
        .def("compute_pair_correlation_function", &Result::compute_pair_correlation_function,
             "Compute the pair correlation function and store the result internally",
             "bins"_a = 90, "maximum_distance"_a = 0.0, "method"_a = "grid",
             "maximum_number_of_pairs"_a = 100000000, "random_seed"_a = 0,
             "grid_cell_size"_a = 0.0);
}
