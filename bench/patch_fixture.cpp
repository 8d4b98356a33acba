/*
 * Generates repeatable benchmark bytes from one wrapping 32-bit linear congruential step: Noise
 * emits the step's top byte for each byte it fills, and MakePatch, seeded at 5, draws each
 * record's offset and length from it.
 */
#include "patch_fixture.h"

namespace tarvik::bench {

using core::Bytes;

Bytes Noise(std::size_t size, std::uint32_t seed) {
    Bytes bytes(size);
    for (auto& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

Bytes MakePatch(std::size_t records, std::uint32_t imageSize) {
    Bytes patch = {'P', 'A', 'T', 'C', 'H'};
    std::uint32_t seed = 5;
    for (std::size_t i = 0; i < records; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Offsets lie in 0 to imageSize - 513, so every record, at most 200 bytes long, ends
        // inside the image; imageSize must exceed 512.
        std::uint32_t offset = (seed >> 8) % (imageSize - 512);
        if (offset == 0x454F46) {
            ++offset;
        }
        patch.push_back(static_cast<std::uint8_t>(offset >> 16));
        patch.push_back(static_cast<std::uint8_t>(offset >> 8));
        patch.push_back(static_cast<std::uint8_t>(offset));
        if (i % 4 == 3) {
            // Every fourth record (i = 3, 7, ...) is a run: size zero, a count of 200, and fill
            // byte i.
            patch.insert(patch.end(), {0, 0, 0, 200, static_cast<std::uint8_t>(i)});
        } else {
            const std::uint16_t size = static_cast<std::uint16_t>(1 + seed % 64);
            patch.push_back(static_cast<std::uint8_t>(size >> 8));
            patch.push_back(static_cast<std::uint8_t>(size));
            for (std::uint16_t k = 0; k < size; ++k) {
                patch.push_back(static_cast<std::uint8_t>(k + i));
            }
        }
    }
    patch.insert(patch.end(), {'E', 'O', 'F'});
    return patch;
}

}  // namespace tarvik::bench
