// The Game Boy cartridge header: layout constants, the decoded record and the
// display texts of every field. Everything here is pure logic over bytes,
// except ReadCartridgeInfo and ReadCartridgeImage, which read one file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/file_read.h"
#include "core/result.h"

namespace tarvik::core {

using ByteSpan = std::span<const std::uint8_t>;

// Header offsets, relative to the start of the image (CopierOffset into the file).
namespace offsets {
inline constexpr std::uint32_t kLogo = 0x104;
inline constexpr std::uint32_t kLogoSize = 48;
inline constexpr std::uint32_t kTitle = 0x134;
inline constexpr std::uint32_t kTitleSize = 16;
inline constexpr std::uint32_t kCgbFlag = 0x143;
inline constexpr std::uint32_t kNewLicensee = 0x144;
inline constexpr std::uint32_t kSgbFlag = 0x146;
inline constexpr std::uint32_t kCartType = 0x147;
inline constexpr std::uint32_t kRomSize = 0x148;
inline constexpr std::uint32_t kSramSize = 0x149;
inline constexpr std::uint32_t kDestination = 0x14A;
inline constexpr std::uint32_t kOldLicensee = 0x14B;
inline constexpr std::uint32_t kVersion = 0x14C;
inline constexpr std::uint32_t kHeaderChecksum = 0x14D;
inline constexpr std::uint32_t kGlobalChecksum = 0x14E;  // two bytes, high byte first
inline constexpr std::uint32_t kHeaderEnd = 0x150;       // first byte after the header
}  // namespace offsets

inline constexpr std::uint32_t kCopierHeaderSize = 512;
inline constexpr std::int32_t kValidLogoSum = 39350272;

// The 48-byte boot logo that the cartridge header format prescribes at 0x104.
inline constexpr std::array<std::uint8_t, 48> kBootLogo = {
    0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83, 0x00, 0x0C, 0x00, 0x0D,
    0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E, 0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99,
    0xBB, 0xBB, 0x67, 0x63, 0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E};

// The decoded header of one file. Header fields are meaningful only when
// `valid` is true; for an invalid file they are zero.
struct CartridgeInfo {
    std::uint64_t fileLength = 0;
    std::optional<std::uint32_t> copierOffset;  // 0 or 512; empty when the length fails
    std::int32_t logoSum = 0;
    bool valid = false;
    std::array<std::uint8_t, 16> rawName{};
    std::string gameName;  // 16 Windows-1252 characters, trailing spaces included
    std::uint8_t cgbFlag = 0;
    std::array<std::uint8_t, 2> newLicensee{};
    std::uint8_t sgbFlag = 0;
    std::uint8_t cartType = 0;
    std::uint8_t romSizeCode = 0;
    std::uint8_t sramSizeCode = 0;
    std::uint8_t destination = 0;
    std::uint8_t oldLicensee = 0;
    std::uint8_t version = 0;
    std::uint8_t complementChecksum = 0;
    std::uint16_t checksum = 0;
    std::int32_t licenseeCode = 0;
};

// 0 for a bare image, 512 when a copier header precedes it, empty when the
// length (modulo 1024) fits neither.
std::optional<std::uint32_t> CopierOffsetFor(std::uint64_t fileLength);

// Weighted sum of the 48 logo bytes (b1*1*256 + ... + b48*48*256). Bytes
// missing from a shorter span count as zero.
std::int32_t LogoSum(ByteSpan logo);

// The cleaned 16-character name: 0x80 as the flag blanks the 16th character;
// characters below 32 or above 128 are dropped and the rest closes up; spaces fill.
std::string CleanGameName(ByteSpan rawName, std::uint8_t cgbFlag);

// The licensee code of the one-byte code, or of the two-character code when
// the one-byte code is 0x33. May fall outside 0..255 for odd characters.
std::int32_t LicenseeCodeFor(std::uint8_t oldLicensee, std::array<std::uint8_t, 2> newLicensee);

// Decodes a header from the bytes of the image (starting at CopierOffset in the
// file); bytes beyond the span read as zero. `fileLength` decides CopierOffset.
CartridgeInfo DecodeCartridge(ByteSpan image, std::uint64_t fileLength);

// Reads the header area of a file and decodes it. Fails only when the file
// cannot be opened or read.
Result<CartridgeInfo> ReadCartridgeInfo(const std::filesystem::path& path);

// A cartridge image taken in whole: its header decoded as ReadCartridgeInfo
// decodes it, and all its bytes when the file is at most `limit` bytes long.
// One open and one read. A longer file keeps TooLarge for its bytes and is
// read no further than its header area, as is one whose memory is not there
// (OutOfMemory).
struct CartridgeImage {
    CartridgeInfo info;
    Result<Bytes> bytes = Error::TooLarge;
};
Result<CartridgeImage> ReadCartridgeImage(const std::filesystem::path& path,
                                          std::uint64_t limit = kMaxHeldLength);

// True for a cartridge that uses the Color Game Boy flag byte at 0x143 (0x80
// for dual-mode, 0xC0 for colour-only): the flag byte is not part of the name.
constexpr bool IsColorCartridge(std::uint8_t cgbFlag) {
    return cgbFlag == 0x80 || cgbFlag == 0xC0;
}

// Longest internal name a cartridge with this flag can hold: 15 or 16.
constexpr std::size_t NameLimitFor(std::uint8_t cgbFlag) {
    return IsColorCartridge(cgbFlag) ? 15 : 16;
}

// Display texts. Texts are Windows-1252; an empty view means "no text".
std::string_view RomSizeText(std::uint8_t code);   // "¼ MBit " ... "12 MBit"
std::string_view CartTypeText(std::uint8_t code);  // or "<Invalid Rom Type>"
std::string_view SramSizeText(std::uint8_t code);
std::string_view DestinationText(std::uint8_t code);
std::string VersionText(std::uint8_t version);              // "1.0", "1.255"
std::string ChecksumText(std::uint16_t checksum);           // "$0A5F"
std::string ComplementChecksumText(std::uint8_t checksum);  // "$07"
std::string_view CopierHeaderText(std::optional<std::uint32_t> copierOffset, bool valid);
std::string_view SuperGameboyText(std::uint8_t sgbFlag);  // "Yes" for 3, else "No"
std::string_view ColorGameboyText(std::uint8_t cgbFlag);  // "Yes" for 0x80 and 0xC0, else "No"

inline constexpr std::string_view kNoCopierHeaderText = "No SmartCart Header Detected";
inline constexpr std::string_view kCopierHeaderText = "SmartCart Header Detected";
inline constexpr std::string_view kNotValidText = "Not a valid Gameboy ROM";
inline constexpr std::string_view kInvalidRomTypeText = "<Invalid Rom Type>";

}  // namespace tarvik::core
