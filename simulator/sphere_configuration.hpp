#pragma once

#include <vector>

#include "core/sphere_volume.hpp"
#include "core/vector3d.hpp"

// The accepted spheres in order of acceptance; both sequences stay parallel.
struct SphereConfiguration {
    std::vector<Vector3d> positions;
    std::vector<double> radii;

    // Sum of the sphere volumes in index order, from 0.0: both packing
    // fractions use exactly this sum.
    double total_sphere_volume() const {
        double total = 0.0;
        for (const double r : radii) {
            total += brindle::sphere_volume(r);
        }
        return total;
    }
};
