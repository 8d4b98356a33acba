// The header bytes the last filtered scan read, kept so that a listing of
// the same files right after it need not open every file a second time.
// An entry is used only while the file's identity, length and both change
// times are exactly what the scan saw; anything else reads the file again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <sys/stat.h>

#include "core/header.h"

namespace tarvik::catalogue::detail {

// Header offsets 0x104 to 0x14F: the logo and every field the listing uses.
inline constexpr std::uint32_t kCachedHeaderSize = core::offsets::kHeaderEnd - core::offsets::kLogo;
using CachedHeader = std::array<std::uint8_t, kCachedHeaderSize>;

// Starts over: the scan that is starting now is the one to remember.
void ForgetHeaders();

// `st` is the file's status taken before the bytes were read.
void RememberHeader(const struct stat& st, const CachedHeader& header);

// The remembered header of the file with status `st`, if it is unchanged.
std::optional<core::CartridgeInfo> RememberedInfo(const struct stat& st);

// True when anything is remembered (a lookup is worth a status call).
bool HasRememberedHeaders();

}  // namespace tarvik::catalogue::detail
