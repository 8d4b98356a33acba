// Data for the DAT benchmarks: pseudo-random images (Noise, shared with the
// patch benchmarks) and DATs of any size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "patch_fixture.h"

namespace tarvik::bench {

// A DAT of `games` games of one rom each, as preservation groups write them.
// The first `named.size()` games describe the images given (by name and
// content); the others are made up.
struct NamedImage {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
std::string MakeDat(std::size_t games, const std::vector<NamedImage>& named = {});

}  // namespace tarvik::bench
