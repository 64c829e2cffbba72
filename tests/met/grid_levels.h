// Observed levels and a grid of 87 heights for the gridding tests, handed to
// the routines as views indexed from 1.
#pragma once

#include <array>
#include <cstddef>

#include "met/gridding.h"

namespace korvan::testing {

struct Profile {
    std::array<double, 50> ht{}, v{};
    int n = 0;
    void add(double h, double value) {
        ht[static_cast<std::size_t>(n)] = h;
        v[static_cast<std::size_t>(n)] = value;
        ++n;
    }
    LevelsIn heights() const { return {ht.data()}; }
    LevelsIn values() const { return {v.data()}; }
};

struct Grid {
    std::array<double, NGLEVHT> g{};
    Grid() { g.fill(-99.0); }
    double operator()(int k) const { return g[static_cast<std::size_t>(k - 1)]; }
    LevelsOut out() { return {g.data()}; }
    LevelsIn in() const { return {g.data()}; }
};

}  // namespace korvan::testing
