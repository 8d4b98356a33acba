// Bytes for the benchmarks of patching: noise for image bodies and a large
// IPS patch of data records and runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/file_read.h"

namespace tarvik::bench {

// `size` bytes of pseudo-random noise; the same seed gives the same bytes.
core::Bytes Noise(std::size_t size, std::uint32_t seed);

// A patch of `records` records spread over an image of `imageSize` bytes:
// three data records of 1 to 64 bytes to every run of 200.
core::Bytes MakePatch(std::size_t records, std::uint32_t imageSize);

}  // namespace tarvik::bench
