#pragma once

#include <cstddef>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "simulator/radius_sampler.hpp"

// Deterministic radius samplers for the simulator tests.
namespace test_samplers {

// Returns the radii of `cycle` in turn, over and over, and announces `bound`.
// Draws `draws` engine outputs before each radius, like a sampler that
// randomises. Logs every call, so tests can check what the simulator asked.
class Cycle : public RadiusSampler {
public:
    Cycle(std::vector<double> cycle, double bound, int draws = 0)
        : cycle_(std::move(cycle)), bound_(bound), draws_(draws) {}

    double sample_radius(std::mt19937_64& engine) override {
        calls.push_back("sample");
        for (int i = 0; i < draws_; ++i) {
            engine();
        }
        return cycle_[next_++ % cycle_.size()];
    }

    double maximum_radius() override {
        calls.push_back("maximum");
        return bound_;
    }

    std::vector<std::string> calls;

private:
    std::vector<double> cycle_;
    double bound_;
    int draws_;
    std::size_t next_ = 0;
};

inline std::shared_ptr<Cycle> constant(double radius, double bound) {
    return std::make_shared<Cycle>(std::vector<double>{radius}, bound);
}

inline std::shared_ptr<Cycle> constant(double radius) { return constant(radius, radius); }

// A sampler whose `sample_radius` or `maximum_radius` fails.
class Failing : public RadiusSampler {
public:
    explicit Failing(bool in_sample) : in_sample_(in_sample) {}

    double sample_radius(std::mt19937_64&) override {
        if (in_sample_) {
            throw std::runtime_error("no radius");
        }
        return 2.0;
    }

    double maximum_radius() override {
        if (!in_sample_) {
            throw std::runtime_error("no bound");
        }
        return 2.0;
    }

private:
    bool in_sample_;
};

}  // namespace test_samplers
