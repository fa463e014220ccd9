/*
 * Builds domains and packings for the tests. A packing is a Result whose domain and centre
 * positions are set, either drawn from a seeded engine or passed in directly; every other field
 * stays as a default-constructed Result holds it.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "core/domain.hpp"
#include "core/random.hpp"
#include "core/result.hpp"

namespace fixtures {

inline Domain box(double lx, double ly, double lz, bool periodic) {
    return Domain{{lx, ly, lz}, periodic};
}

// n points drawn uniformly in [0, L) on each axis.
inline Result uniform_packing(std::size_t n, const Domain& domain, std::uint64_t seed) {
    Result result;
    result.domain = domain;
    // Seeding makes the same seed give the same positions. Each point takes its x, y and z draws
    // in that order, so n points consume 3n draws.
    std::mt19937_64 engine(seed);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = brindle::uniform_real(engine, 0.0, domain.lengths[0]);
        const double y = brindle::uniform_real(engine, 0.0, domain.lengths[1]);
        const double z = brindle::uniform_real(engine, 0.0, domain.lengths[2]);
        result.positions.push_back({x, y, z});
    }
    return result;
}

inline Result packing_of(std::vector<Vector3d> positions, const Domain& domain) {
    Result result;
    result.domain = domain;
    result.positions = std::move(positions);
    return result;
}

}  // namespace fixtures
