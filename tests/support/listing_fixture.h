// The folder the golden listings (tests/data/listing) were written for: one
// file of each kind the listing meets. The catalogue's writers and the main
// window's listing are both held to those files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/rom_builder.h"

namespace tarvik::test {

// An image with the given title, cartridge type, size code and old licensee code.
RomSpec ListingSpec(std::string title, std::uint8_t cart = 0, std::uint8_t romSize = 0,
                    std::uint8_t licensee = 0x01);

// Writes the golden collection into `dir`: ten files, nine of them listed
// (all but the one below the listed length), seven of them images.
void BuildGoldenListingFolder(const std::filesystem::path& dir);

// The listed folder the golden files name, with its trailing separator.
inline constexpr std::string_view kGoldenListDir = "/home/me/Games & Roms/";

}  // namespace tarvik::test
