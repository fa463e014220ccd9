#pragma once

namespace brindle {

// 4π/3 rounded to double: every sphere and shell volume of the package uses it.
constexpr double unit_sphere_volume = 4.1887902047863905;

// ((4π/3 r) r) r, multiplied in this order so that every sum of volumes, and
// so both packing fractions, agree to the last bit.
inline double sphere_volume(double r) { return ((unit_sphere_volume * r) * r) * r; }

}  // namespace brindle
