#pragma once

#include "modules/pybind11.hpp"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/result_construction.hpp"
#include "core/domain.hpp"
#include "core/result.hpp"
#include "core/vector3d.hpp"

// The `positions` arguments of the two Result constructors.
//
// pybind11 reads a generator, `map` or `zip` object whole into a tuple, and
// only in its second (converting) pass, which tries the first constructor
// before the second. A one-shot iterable of coordinate triples would thus be
// used up by the first constructor's attempt and reach the second one empty,
// which would build a Result without positions. Instead, the first
// constructor reads a one-shot iterable once and accepts its items either as
// Vector3d objects or, failing that, as coordinate rows; the second
// constructor refuses one-shot iterables, since any it sees is used up.
// Lists, tuples, arrays and re-iterable objects are read as pybind11 reads
// them; the signatures shown to Python are pybind11's own.
namespace brindle {

struct PointPositions {
    std::vector<Vector3d> points;
    std::vector<std::vector<double>> rows;
    bool as_rows = false;
};

struct CoordinateRows {
    std::vector<std::vector<double>> rows;
};

// Generators, map and zip objects (not their classes): the iterables that
// pybind11 converts to a vector although a second reading finds them empty.
inline bool is_one_shot_iterable(py::handle src) {
    PyObject* object = src.ptr();
    if (PyType_Check(object)) {
        return false;
    }
    const char* type_name = Py_TYPE(object)->tp_name;
    return PyGen_Check(object) != 0 || std::strcmp(type_name, "map") == 0 ||
           std::strcmp(type_name, "zip") == 0;
}

inline std::unique_ptr<Result> result_from_points(PointPositions positions,
                                                  std::vector<double> radii,
                                                  const Domain& domain) {
    if (positions.as_rows) {
        return from_coordinate_lists(std::move(positions.rows), std::move(radii), domain);
    }
    return make_result(std::move(positions.points), std::move(radii), domain);
}

inline std::unique_ptr<Result> result_from_rows(CoordinateRows positions,
                                                std::vector<double> radii,
                                                const Domain& domain) {
    return from_coordinate_lists(std::move(positions.rows), std::move(radii), domain);
}

}  // namespace brindle

namespace pybind11 {
namespace detail {

template <>
struct type_caster<brindle::PointPositions> {
    using points_caster = make_caster<std::vector<Vector3d>>;
    using rows_caster = make_caster<std::vector<std::vector<double>>>;

    PYBIND11_TYPE_CASTER(brindle::PointPositions, points_caster::name);

    bool load(handle src, bool convert) {
        if (!convert || !brindle::is_one_shot_iterable(src)) {
            return load_points(src, convert);
        }
        // Read once, as pybind11 itself would (a raising iterator ends the call).
        const tuple items(reinterpret_borrow<iterable>(src));
        if (load_points(items, convert)) {
            return true;
        }
        rows_caster rows;
        if (!rows.load(items, convert)) {
            return false;
        }
        value.rows = cast_op<std::vector<std::vector<double>>&&>(std::move(rows));
        value.as_rows = true;
        return true;
    }

private:
    bool load_points(handle src, bool convert) {
        points_caster points;
        if (!points.load(src, convert)) {
            return false;
        }
        value.points = cast_op<std::vector<Vector3d>&&>(std::move(points));
        return true;
    }
};

template <>
struct type_caster<brindle::CoordinateRows> {
    using rows_caster = make_caster<std::vector<std::vector<double>>>;

    PYBIND11_TYPE_CASTER(brindle::CoordinateRows, rows_caster::name);

    bool load(handle src, bool convert) {
        if (brindle::is_one_shot_iterable(src)) {
            return false;
        }
        rows_caster rows;
        if (!rows.load(src, convert)) {
            return false;
        }
        value.rows = cast_op<std::vector<std::vector<double>>&&>(std::move(rows));
        return true;
    }
};

}  // namespace detail
}  // namespace pybind11
