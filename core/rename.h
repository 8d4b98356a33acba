// Writing the internal game name.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/result.h"

namespace tarvik::core {

// Files shorter than this are refused by the name editor ("File is incorrect!").
inline constexpr std::uint64_t kMinRenameLength = 32768;

// The name field: the name's Windows-1252 bytes, then zeros up to 16 bytes, or
// 15 when `color` (the flag byte at 0x143 is then left alone).
struct NameField {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t length = 16;  // 15 or 16
};

// Builds the field from a Windows-1252 name; NameTooLong past the limit.
Result<NameField> EncodeNameField(std::string_view name1252, bool color);

// Writes the name into the file at copierOffset + 0x134. Refuses a file under
// 32,768 bytes (FileTooShort). Writes nothing when the field already holds
// exactly these bytes.
Status WriteGameName(const std::filesystem::path& path, std::uint32_t copierOffset,
                     std::string_view name1252, bool color);

}  // namespace tarvik::core
