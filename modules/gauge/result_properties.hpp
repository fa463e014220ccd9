#pragma once

#include "modules/pybind11.hpp"

#include <vector>

#include "core/array_conversions.hpp"
#include "core/domain.hpp"
#include "core/result.hpp"

// Getters of the read-only attributes of Result. Arrays are fresh copies:
// nothing handed to Python shares memory with the record.
namespace brindle {

// NumPy copies the data, since the array is given a pointer but no base.
template <std::vector<double> Result::*member>
py::array_t<double> sequence_copy(const Result& result) {
    const std::vector<double>& values = result.*member;
    return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

inline py::array_t<double> result_positions_to_numpy(const Result& result) {
    return positions_to_numpy(result.positions);
}

inline const Domain& result_domain(const Result& result) { return result.domain; }

}  // namespace brindle
