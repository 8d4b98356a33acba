// The image pairs the patch benchmarks work on, built the same way every time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tarvik::bench {

using Bytes = std::vector<std::uint8_t>;

// `size` bytes of the shared real images concatenated in path order, topped
// up with pseudo-random bytes when they are fewer.
Bytes RealImageBytes(std::size_t size);

// `count` changes of 1 to 15 random bytes at random places.
Bytes ScatterChanges(Bytes image, std::size_t count, std::uint32_t seed);

// The block of `size` bytes at `from` moved `distance` bytes further on.
Bytes MoveBlock(const Bytes& image, std::size_t from, std::size_t size, std::size_t distance);

struct PatchPairs {
    Bytes original;   // 4 MiB of real images
    Bytes scattered;  // 10,000 changes of 1 to 15 bytes
    Bytes moved;      // a 64 KiB block moved 2 MiB further on
};
PatchPairs MakePatchPairs();

// An 8 MiB image and a changed copy, for applying.
struct LargePair {
    Bytes original;
    Bytes modified;
};
LargePair MakeLargePair();

}  // namespace tarvik::bench
