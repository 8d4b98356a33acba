// Pseudo-random bytes for tests that need content no digest can guess.
#pragma once

#include <cstdint>
#include <vector>

namespace tarvik::dat {

inline std::vector<std::uint8_t> Noise(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

}  // namespace tarvik::dat
