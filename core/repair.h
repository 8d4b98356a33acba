// Attempt repair: writing the boot logo back into a damaged header.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/result.h"

namespace tarvik::core {

// Files shorter than this are refused by the repair (FileTooShort): the file
// list offers it only for files of this length or more with the filter off,
// smaller files are no images a repair could save, and the logo would
// lengthen them.
inline constexpr std::uint64_t kMinRepairLength = 20480;

// Writes the 48 logo bytes at 0x104, or 0x304 when `copierHeader`. A file that
// already holds them there is not written; a file shorter than
// kMinRepairLength is refused (FileTooShort) and not written.
Status WriteBootLogo(const std::filesystem::path& path, bool copierHeader);

}  // namespace tarvik::core
