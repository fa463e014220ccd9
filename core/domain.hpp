#pragma once

#include <array>
#include <cmath>
#include <random>
#include <stdexcept>

#include "core/random.hpp"
#include "core/vector3d.hpp"

// The rectangular box [0, L) along each axis. A periodic box wraps on all three
// axes; otherwise every axis has two walls. Nothing is validated here: the
// spatial grid is the one place that refuses non-positive lengths.
struct Domain {
    std::array<double, 3> lengths{};
    bool periodic = false;

    // Nearest periodic image of a coordinate difference. Shifts at most once,
    // so a difference beyond 1.5 L is not reduced into [-L/2, L/2].
    double minimum_image(double d, double length) const {
        if (!periodic) {
            return d;
        }
        const double half = 0.5 * length;
        if (d > half) {
            return d - length;
        }
        if (d < -half) {
            return d + length;
        }
        return d;
    }

    // The x and y terms are summed before z: every distance of the package
    // uses this order, so results agree to the last bit.
    double periodic_squared_distance(const Vector3d& a, const Vector3d& b) const {
        const double mx = minimum_image(a.x - b.x, lengths[0]);
        const double my = minimum_image(a.y - b.y, lengths[1]);
        const double mz = minimum_image(a.z - b.z, lengths[2]);
        return (mx * mx + my * my) + mz * mz;
    }

    double squared_distance(const Vector3d& a, const Vector3d& b) const {
        const double dx = a.x - b.x;
        const double dy = a.y - b.y;
        const double dz = a.z - b.z;
        return (dx * dx + dy * dy) + dz * dz;
    }

    Vector3d wrap_position(const Vector3d& p) const {
        if (!periodic) {
            return p;
        }
        return {wrap_coordinate(p.x, lengths[0]), wrap_coordinate(p.y, lengths[1]),
                wrap_coordinate(p.z, lengths[2])};
    }

    // Uniform point keeping `margin` from every wall; the margin means nothing
    // in a periodic box. Takes exactly three engine outputs (x, y, z), or none
    // when it throws.
    Vector3d random_position(std::mt19937_64& engine, double margin) const {
        if (periodic) {
            const double x = brindle::uniform_real(engine, 0.0, lengths[0]);
            const double y = brindle::uniform_real(engine, 0.0, lengths[1]);
            const double z = brindle::uniform_real(engine, 0.0, lengths[2]);
            // A draw that rounds up to L folds to 0, keeping every coordinate in [0, L).
            return {wrap_coordinate(x, lengths[0]), wrap_coordinate(y, lengths[1]),
                    wrap_coordinate(z, lengths[2])};
        }
        const double h = margin > 0.0 ? margin : 0.0;
        const double hi_x = lengths[0] - h;
        const double hi_y = lengths[1] - h;
        const double hi_z = lengths[2] - h;
        if (h >= hi_x || h >= hi_y || h >= hi_z) {
            throw std::invalid_argument("Margin is too large for the domain size.");
        }
        const double x = brindle::uniform_real(engine, h, hi_x);
        const double y = brindle::uniform_real(engine, h, hi_y);
        const double z = brindle::uniform_real(engine, h, hi_z);
        return {x, y, z};
    }

    static double wrap_coordinate(double c, double length) {
        // fmod returns a coordinate already in [0, L) unchanged; skipping the
        // library call there saves time on every drawn candidate.
        if (c >= 0.0 && c < length) {
            return c;
        }
        double r = std::fmod(c, length);
        if (r < 0.0) {
            r += length;
        }
        return r;
    }
};
