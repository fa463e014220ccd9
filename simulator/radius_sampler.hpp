#pragma once

#include <random>

// Source of sphere radii. Implementations live with the companion module,
// possibly as Python subclasses; the declaration must be identical on every
// side, since the simulator calls them through this virtual table.
class RadiusSampler {
public:
    virtual ~RadiusSampler() = default;
    // Radius of one attempt; may draw any number of outputs from `engine`,
    // the simulator's own stream.
    virtual double sample_radius(std::mt19937_64& engine) = 0;
    // A bound used only to size the spatial grid.
    virtual double maximum_radius() = 0;
};
