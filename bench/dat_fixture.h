// Data for the DAT benchmarks: pseudo-random images (Noise, shared with the
// patch benchmarks) and DATs of any size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "patch_fixture.h"

namespace tarvik::bench {

// A DAT of `games` games of one rom each, as preservation groups write them,
// in either format. The first `named.size()` games describe the images given
// (by name and content); the others are made up (differently for each
// `salt`).
struct NamedImage {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
enum class DatText { Xml, ClrMamePro };
std::string MakeDat(std::size_t games, const std::vector<NamedImage>& named = {},
                    DatText format = DatText::Xml, const std::string& headerName = "Benchmark",
                    std::uint32_t salt = 0);

}  // namespace tarvik::bench
