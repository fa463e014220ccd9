#pragma once

// Included first by every binding file of every module: one set of pybind11
// headers and declarations keeps the shared type registry consistent.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>

namespace py = pybind11;
using namespace pybind11::literals;

namespace brindle {

// Guards every bound class against two ways pybind11 would otherwise let a
// member run on an object that is not there:
// - a method of an object made by `Cls.__new__(Cls)`, whose __init__ never
//   ran, is handed freshly allocated raw memory as `self`: such an object is
//   refused with a ValueError before any member can touch it;
// - None passed as `self` to a method bound without named arguments loads as
//   a null pointer, which a bound member function is then called through:
//   a null pointer is refused like an argument of the wrong type, so the call
//   raises pybind11's TypeError for incompatible arguments.
template <class T>
class initialised_instance_caster : public py::detail::type_caster_base<T> {
public:
    bool load(py::handle src, bool convert) {
        return this->template load_impl<initialised_instance_caster<T>>(src, convert);
    }

    // pybind11 tries the next overload, or reports incompatible arguments,
    // when a cast raises reference_cast_error.
    operator T*() {
        if (this->value == nullptr) {
            throw py::reference_cast_error();
        }
        return static_cast<T*>(this->value);
    }

    void load_value(py::detail::value_and_holder&& v_h) {
        if (v_h.value_ptr() == nullptr) {
            throw py::value_error(py::type_id<T>() +
                                  " instance is not initialized: its __init__ was never called.");
        }
        py::detail::type_caster_base<T>::load_value(std::move(v_h));
    }
};

}  // namespace brindle

// Declares the guarded caster for a bound class; must precede every use of
// the class in a binding file, hence its place in this header.
#define BRINDLE_GUARD_UNINITIALISED(T)                                                     \
    namespace pybind11 {                                                                   \
    namespace detail {                                                                     \
    template <>                                                                            \
    class type_caster<T> : public ::brindle::initialised_instance_caster<T> {};            \
    }                                                                                      \
    }

#include "core/domain.hpp"
#include "core/result.hpp"
#include "core/vector3d.hpp"
#include "simulator/options.hpp"
#include "simulator/radius_sampler.hpp"
#include "simulator/simulator.hpp"
#include "simulator/sphere_configuration.hpp"
#include "simulator/statistics.hpp"

BRINDLE_GUARD_UNINITIALISED(Vector3d)
BRINDLE_GUARD_UNINITIALISED(Domain)
BRINDLE_GUARD_UNINITIALISED(Options)
BRINDLE_GUARD_UNINITIALISED(RadiusSampler)
BRINDLE_GUARD_UNINITIALISED(SphereConfiguration)
BRINDLE_GUARD_UNINITIALISED(Simulator)
BRINDLE_GUARD_UNINITIALISED(Statistics)
BRINDLE_GUARD_UNINITIALISED(Result)
