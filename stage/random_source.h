// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The random source the game draws from: uniform values in [0, 1).
#pragma once

#include <cstdint>
#include <random>

namespace porukami {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seed_from_clock() = 0;
    virtual double next() = 0;
};

class StdRandom : public RandomSource {
public:
    void seed_from_clock() override;
    void seed(std::uint64_t value) { engine_.seed(value); }
    double next() override;

private:
    std::mt19937_64 engine_{0};
};

}  // namespace porukami
