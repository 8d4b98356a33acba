// Builds cartridge images for tests: a header with the boot logo and correct
// checksums, optionally behind a copier header, and writes files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarvik::test {

using Bytes = std::vector<std::uint8_t>;

struct RomSpec {
    std::size_t imageSize = 32768;   // bytes of the image itself
    std::string title = "TESTGAME";  // written at 0x134, zero-filled, up to 16 bytes
    std::uint8_t cgbFlag = 0x00;     // 0x143 (overwrites the 16th title byte)
    std::uint8_t newLicensee[2] = {'0', '0'};
    std::uint8_t sgbFlag = 0x00;
    std::uint8_t cartType = 0x00;
    std::uint8_t romSizeCode = 0x00;
    std::uint8_t sramSizeCode = 0x00;
    std::uint8_t destination = 0x01;
    std::uint8_t oldLicensee = 0x01;
    std::uint8_t version = 0x00;
    bool logo = true;            // write the boot logo at 0x104
    bool fixChecksums = true;    // write correct header and global checksums
    bool copierHeader = false;   // put 512 bytes in front (byte 0 = megabits * 16)
    std::uint32_t fillSeed = 1;  // pseudo-random body content from 0x150 on
};

// The image bytes (with the copier header in front when asked).
Bytes BuildRom(const RomSpec& spec);

// The default image as changed by `edit`, for tables of small variations.
Bytes Rom(const std::function<void(RomSpec&)>& edit = {});

// Recomputes both checksums of the image that starts at `copierOffset`.
void FixChecksums(Bytes& file, std::size_t copierOffset = 0);

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadFile(const std::filesystem::path& path);

}  // namespace tarvik::test
