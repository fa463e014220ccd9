#pragma once

// Copies of native sequences as fresh float64 NumPy arrays. Header-only and
// used by the binding code alone: the compiled core never sees pybind11.
#include <pybind11/numpy.h>

#include <cstring>
#include <vector>

#include "core/vector3d.hpp"

// Shape (N,), strides (8,), a new buffer owned by the array.
inline pybind11::array_t<double> vector_to_numpy(const std::vector<double>& values) {
    pybind11::array_t<double> array(static_cast<pybind11::ssize_t>(values.size()));
    if (!values.empty()) {
        std::memcpy(array.mutable_data(), values.data(), values.size() * sizeof(double));
    }
    return array;
}

// Shape (N, 3), strides (24, 8): row i holds x, y, z of element i.
inline pybind11::array_t<double> positions_to_numpy(const std::vector<Vector3d>& positions) {
    const auto n = static_cast<pybind11::ssize_t>(positions.size());
    pybind11::array_t<double> array({n, pybind11::ssize_t{3}},
                                    {pybind11::ssize_t{3 * sizeof(double)},
                                     pybind11::ssize_t{sizeof(double)}});
    auto rows = array.mutable_unchecked<2>();
    for (pybind11::ssize_t i = 0; i < n; ++i) {
        const Vector3d& p = positions[static_cast<std::size_t>(i)];
        rows(i, 0) = p.x;
        rows(i, 1) = p.y;
        rows(i, 2) = p.z;
    }
    return array;
}
