// Pieces shared by the BPS and UPS formats: their variable-length numbers,
// little-endian checksums, the size limit every declared size is held to, and
// the range of offsets a patch writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/file_read.h"
#include "core/header.h"
#include "core/result.h"

namespace tarvik::core {

// Sizes a patch declares are refused above this before anything is allocated.
inline constexpr std::uint64_t kPatchSizeLimit = std::uint64_t{256} << 20;

// The first and last byte offsets (inclusive) a patch writes.
struct OffsetRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};

// Widens `range` to hold [begin, begin + length); a zero length changes nothing.
inline void Widen(std::optional<OffsetRange>& range, std::uint64_t begin, std::uint64_t length) {
    if (length == 0) {
        return;
    }
    const std::uint64_t last = begin + length - 1;
    if (!range) {
        range = OffsetRange{begin, last};
        return;
    }
    range->first = begin < range->first ? begin : range->first;
    range->last = last > range->last ? last : range->last;
}

// A number of seven bits a byte, low bits first, the last byte marked by its
// high bit; every byte after the first stands for one more than its bits say,
// so each number has exactly one spelling. Reads at `pos`, never at or past
// `end`: PatchTruncated when the number is cut there, PatchNumberOverflow when
// its value does not fit in 64 bits.
inline Result<std::uint64_t> ReadNumber(ByteSpan data, std::size_t& pos, std::size_t end) {
    std::uint64_t value = 0;
    std::uint64_t shift = 1;
    for (;;) {
        if (pos >= end) {
            return Error::PatchTruncated;
        }
        const std::uint8_t byte = data[pos++];
        std::uint64_t part = 0;
        if (__builtin_mul_overflow(std::uint64_t{byte & 0x7Fu}, shift, &part) ||
            __builtin_add_overflow(value, part, &value)) {
            return Error::PatchNumberOverflow;
        }
        if ((byte & 0x80) != 0) {
            return value;
        }
        if (__builtin_mul_overflow(shift, std::uint64_t{128}, &shift) ||
            __builtin_add_overflow(value, shift, &value)) {
            return Error::PatchNumberOverflow;
        }
    }
}

inline void WriteNumber(Bytes& out, std::uint64_t value) {
    for (;;) {
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            out.push_back(static_cast<std::uint8_t>(0x80 | low));
            return;
        }
        out.push_back(low);
        --value;
    }
}

// Bytes WriteNumber spends on `value`.
inline std::size_t NumberSize(std::uint64_t value) {
    std::size_t size = 1;
    while ((value >>= 7) != 0) {
        --value;
        ++size;
    }
    return size;
}

inline std::uint32_t ReadLe32(ByteSpan data, std::size_t pos) {
    return std::uint32_t{data[pos]} | std::uint32_t{data[pos + 1]} << 8 |
           std::uint32_t{data[pos + 2]} << 16 | std::uint32_t{data[pos + 3]} << 24;
}

inline void WriteLe32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// What BPS and UPS patches share: four magic bytes, the source and target
// sizes, the format's own body, and at the end the CRC32s of the source, the
// target and the patch.
struct PatchFrame {
    std::uint64_t sourceSize = 0;
    std::uint64_t targetSize = 0;
    std::size_t bodyOffset = 0;  // just after the two sizes
    std::size_t bodyEnd = 0;     // where the three CRC32s start
    std::uint32_t sourceCrc = 0;
    std::uint32_t targetCrc = 0;
    std::uint32_t patchCrc = 0;          // as stored in the patch
    std::uint32_t computedPatchCrc = 0;  // of every patch byte before the stored one
};

// PatchUnknownFormat without `magic`, PatchTruncated when the patch is too
// short for the sizes and CRC32s, PatchNumberOverflow, and PatchSizeTooLarge
// when a size is above kPatchSizeLimit.
Result<PatchFrame> ReadPatchFrame(ByteSpan patch, std::string_view magic);

}  // namespace tarvik::core
