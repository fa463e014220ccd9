#pragma once

// Header-only and for the extension modules alone: the native core never
// depends on pybind11.
#include "modules/pybind11.hpp"

#include <cstring>
#include <vector>

#include "core/vector3d.hpp"

namespace brindle {

// A new float64 array of shape (N,), owning a copy of the values.
inline py::array_t<double> vector_to_numpy(const std::vector<double>& values) {
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    if (!values.empty()) {
        std::memcpy(array.mutable_data(), values.data(), values.size() * sizeof(double));
    }
    return array;
}

// A new float64 array of shape (N, 3), row i holding (x, y, z) of point i.
inline py::array_t<double> positions_to_numpy(const std::vector<Vector3d>& positions) {
    const auto n = static_cast<py::ssize_t>(positions.size());
    constexpr auto item = static_cast<py::ssize_t>(sizeof(double));
    py::array_t<double> array({n, py::ssize_t{3}}, {3 * item, item});
    auto rows = array.mutable_unchecked<2>();
    for (py::ssize_t i = 0; i < n; ++i) {
        const Vector3d& p = positions[static_cast<std::size_t>(i)];
        rows(i, 0) = p.x;
        rows(i, 1) = p.y;
        rows(i, 2) = p.z;
    }
    return array;
}

}  // namespace brindle
