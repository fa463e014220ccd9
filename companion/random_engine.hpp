#pragma once

#include <cstdint>
#include <random>
#include <stdexcept>

#include "core/random.hpp"

// How a sampler written in Python sees the simulator's engine: by reference,
// never a copy, so its draws advance the simulation's own stream. The view is
// valid only while the sampler call that received it runs; afterwards it is
// detached, and using it raises instead of touching a simulator that may be gone.
class RandomEngine {
public:
    explicit RandomEngine(std::mt19937_64* engine) : engine_(engine) {}

    std::uint64_t next() { return engine()(); }
    double uniform(double lo, double hi) { return brindle::uniform_real(engine(), lo, hi); }
    void detach() { engine_ = nullptr; }

    std::mt19937_64& engine() {
        if (engine_ == nullptr) {
            throw std::runtime_error(
                "RandomEngine is only usable inside the sample_radius call that received it.");
        }
        return *engine_;
    }

private:
    std::mt19937_64* engine_;
};
