// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stage/random_source.h"

#include <chrono>

namespace porukami {

// Microseconds, whatever the standard library's clock counts in: the same moment seeds the same draws in
// every edition.
void StdRandom::seed_from_clock() {
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
    engine_.seed(static_cast<std::uint64_t>(now.count()));
}

// 53 random bits scaled by 2^-53: exactly uniform on the doubles' grid and never 1.
double StdRandom::next() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

}  // namespace porukami
