// The header complement checksum and the 16-bit global checksum.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "core/header.h"
#include "core/result.h"

namespace tarvik::core {

// Bytes per read (and per progress report) when a file is summed.
inline constexpr std::size_t kSumBlockSize = 102400;

// Header checksum over the 25 bytes at 0x134..0x14C: (-(25 + sum)) mod 256.
std::uint8_t HeaderChecksum(ByteSpan header25);

// Sum of every byte of `bytes` modulo 2^64 (no overflow for any length).
std::uint64_t ByteSum(ByteSpan bytes);

// Global checksum of a whole image (starting at its own offset 0): the 16-bit
// sum of every byte except the two at 0x14E and 0x14F.
std::uint16_t GlobalChecksum(ByteSpan image);

struct ChecksumState {
    std::uint8_t storedHeader = 0;
    std::uint8_t computedHeader = 0;
    std::uint16_t storedGlobal = 0;
    std::uint16_t computedGlobal = 0;  // computed over the repaired header checksum
    bool headerOk() const { return storedHeader == computedHeader; }
    bool globalOk() const { return storedGlobal == computedGlobal; }
};

// Called before each block is summed: (1-based file position of the block's
// first byte, file length).
using SumProgress = std::function<void(std::uint64_t position, std::uint64_t total)>;

// Repairs both checksums of an image held in memory (starting at its own
// offset 0) and gives the state before the repair. An image shorter than its
// header is left as it is.
ChecksumState RepairChecksumsInMemory(std::span<std::uint8_t> image);

// Reads the checksums of the image at `copierOffset` in the file and computes
// what they should be; writes nothing.
Result<ChecksumState> VerifyChecksums(const std::filesystem::path& path, std::uint32_t copierOffset,
                                      const SumProgress& progress = {});

// Verifies, then writes the header checksum (one byte) and the global checksum
// (two bytes) each only where it differs. A file that needs no change is not
// opened for writing. Returns the state before the repair.
Result<ChecksumState> RepairChecksums(const std::filesystem::path& path, std::uint32_t copierOffset,
                                      const SumProgress& progress = {});

}  // namespace tarvik::core
