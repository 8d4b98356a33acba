// The 512-byte Super Smart Card copier header and padding to whole sizes.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/file_read.h"
#include "core/result.h"

namespace tarvik::core {

// Files of this length or longer are refused by add and remove (13 megabits).
inline constexpr std::uint64_t kCopierSizeLimit = 1703936;

// The whole image sizes the copier accepts.
inline constexpr std::array<std::uint64_t, 4> kPadTargets = {65536, 131072, 262144, 524288};
inline constexpr std::uint8_t kPadByte = 0x20;

// The header for an image of `imageLength` bytes: byte 0 = whole megabits * 16.
std::array<std::uint8_t, 512> BuildCopierHeader(std::uint64_t imageLength);

// The size an image of `imageSize` bytes must be padded to, or empty when it
// needs no padding (one of the whole sizes, or 524,288 bytes or more).
std::optional<std::uint64_t> PadTarget(std::uint64_t imageSize);

enum class PadChoice { Leave, Pad };

struct CopierResult {
    std::uint64_t oldLength = 0;
    std::uint64_t newLength = 0;
    bool neededPadding = false;  // the image was not a whole size
    bool padded = false;
};

// Puts a copier header in front of the file's content and, with PadChoice::Pad,
// pads the image in the same rewrite (RewriteFile); byte 0 then describes the
// padded image. Refuses files of kCopierSizeLimit or more and files that
// already have a header (length % 1024 == 512).
Result<CopierResult> AddCopierHeader(const std::filesystem::path& path, PadChoice pad);

// Drops the first 512 bytes (RewriteFile). Refuses files of kCopierSizeLimit
// or more and files without a header.
Result<CopierResult> RemoveCopierHeader(const std::filesystem::path& path);

// Pads the image at `copierOffset` with 0x20 bytes up to its pad target by
// appending them; a failure cuts the file back (EditInPlace). With
// `updateSizeByte` (a header was just added) byte 0 of the copier header is
// recomputed from the padded size. A file that needs no padding is not written.
Result<CopierResult> PadImage(const std::filesystem::path& path, std::uint32_t copierOffset,
                              bool updateSizeByte = false);

}  // namespace tarvik::core
