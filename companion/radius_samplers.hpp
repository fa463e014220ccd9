#pragma once

#include <cmath>
#include <random>
#include <stdexcept>

#include "core/random.hpp"
#include "simulator/radius_sampler.hpp"

// Built-in radius samplers. Both draw only from the engine they are given, so
// a packing made with them is reproducible from the simulator's seed.

class ConstantRadiusSampler : public RadiusSampler {
public:
    explicit ConstantRadiusSampler(double radius) : radius_(radius) {
        if (!(std::isfinite(radius) && radius >= 0.0)) {
            throw std::invalid_argument("radius must be finite and non-negative.");
        }
    }
    double sample_radius(std::mt19937_64&) override { return radius_; }
    double maximum_radius() override { return radius_; }
    double radius() const { return radius_; }

private:
    double radius_;
};

class UniformRadiusSampler : public RadiusSampler {
public:
    UniformRadiusSampler(double minimum, double maximum) : minimum_(minimum), maximum_(maximum) {
        if (!(std::isfinite(minimum) && std::isfinite(maximum) && minimum >= 0.0)) {
            throw std::invalid_argument("minimum and maximum must be finite and non-negative.");
        }
        if (minimum > maximum) {
            throw std::invalid_argument("minimum must not exceed maximum.");
        }
    }
    // One engine output per radius, in [minimum, maximum).
    double sample_radius(std::mt19937_64& engine) override {
        return brindle::uniform_real(engine, minimum_, maximum_);
    }
    double maximum_radius() override { return maximum_; }
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }

private:
    double minimum_;
    double maximum_;
};
