#pragma once

#include "modules/pybind11.hpp"

#include "core/result.hpp"

// `Result.__new__(Result)` makes an object that no constructor has set up.
// pybind11 would hand its members freshly allocated, never constructed
// memory as a `Result`; this caster refuses such an object instead. Every
// binding of brindle_gauge that takes a `Result` sees this specialisation.
namespace pybind11 {
namespace detail {

template <>
class type_caster<Result> : public type_caster_base<Result> {
public:
    bool load(handle src, bool convert) {
        return load_impl<type_caster<Result>>(src, convert);
    }

    // Called by load_impl for an instance of the class or of a subclass. An
    // instance is registered once a constructor has stored its record (or
    // once pybind11 has wrapped an existing record), never before.
    void load_value(value_and_holder&& v_h) {
        if (!v_h.instance_registered()) {
            throw value_error(
                "Result object is not initialized: it was created without calling "
                "Result.__init__");
        }
        type_caster_base<Result>::load_value(std::move(v_h));
    }
};

}  // namespace detail
}  // namespace pybind11
