// The header bytes the last filtered scan read, kept so that a listing of
// the same files right after it need not open every file a second time.
// An entry is used only while the file's identity, length and both change
// times are exactly what the scan saw; anything else reads the file again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include "core/header.h"

namespace tarvik::catalogue::detail {

// Header offsets 0x104 to 0x14F: the logo and every field the listing uses.
inline constexpr std::uint32_t kCachedHeaderSize = core::offsets::kHeaderEnd - core::offsets::kLogo;
using CachedHeader = std::array<std::uint8_t, kCachedHeaderSize>;

struct FileStamp {
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    std::uint64_t size = 0;
    std::int64_t mtimeSec = 0;
    std::int64_t mtimeNsec = 0;
    std::int64_t ctimeSec = 0;
    std::int64_t ctimeNsec = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const struct stat& st);

struct RememberedHeader {
    FileStamp stamp;  // taken before the bytes were read
    CachedHeader header;
};

// What one scan read; replaces everything remembered before.
void RememberHeaders(std::vector<RememberedHeader> headers);

// The remembered header of the file with status `st`, if it is unchanged.
std::optional<core::CartridgeInfo> RememberedInfo(const struct stat& st);

// True when anything is remembered (a lookup is worth a status call).
bool HasRememberedHeaders();

}  // namespace tarvik::catalogue::detail
