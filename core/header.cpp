/*
 * Decodes a cartridge header from the bytes at the image's start and turns each field into display
 * text. ReadCartridgeInfo and ReadCartridgeImage give the file reader CopierOffsetFor as the rule
 * that picks where the image starts, then pass the bytes read and the file length to
 * DecodeCartridge. DecodeCartridge stops early, with valid false and the other fields zero, when
 * the length fits no offset or the logo sum misses kValidLogoSum. Otherwise it copies each field
 * through ByteAt, so short input reads as zero, and derives gameName and licenseeCode. The text
 * functions are separate lookups over single field codes.
 */
#include "core/header.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/file_read.h"

namespace tarvik::core {
namespace {

// Indexed by ROM size code 0 to 9; RomSizeText returns an empty view for any higher code.
constexpr std::array<std::string_view, 10> kRomSizeTexts = {
    "\xBC MBit ", "\xBD MBit ", "1 MBit ", "2 MBit ", "4 MBit ",
    "8 MBit ",    "16 MBit",    "9 MBit ", "10 MBit", "12 MBit"};

// Codes 0x00 to 0x1E sit at their own index, and codes 0xFC to 0xFF follow at indices 31 to 34.
// Gaps in the low range have entries of their own, so every code up to 0x1E yields a text.
constexpr std::array<std::string_view, 35> kCartTypeTexts = {
    "ROM Only",
    "ROM and MBC1",
    "ROM, MBC1 and RAM",
    "ROM, MBC1, RAM and Battery",
    "Unknown ROM Type[04]",
    "ROM and MBC2",
    "ROM, MBC2 and Battery",
    "ROM, MBC2, RAM and Battery",
    "ROM and RAM",
    "ROM, RAM and Battery",
    "Unknown ROM Type[10]",
    "ROM and MMM01",
    "ROM, MMM01 and RAM",
    "ROM, MMM01, RAM and Battery",
    "Unknown ROM Type[14]",
    "ROM, MBC3, Battery and Timer",
    "ROM, MBC3, RAM, Battery and Timer",
    "ROM and MBC3",
    "ROM, MBC3 and RAM",
    "ROM, MBC3, RAM and Battery",
    "Unknown ROM Type[20]",
    "ROM and MBC4",
    "ROM, MBC4 and RAM",
    "ROM, MBC4, RAM and Battery",
    "Unknown ROM Type[24]",
    "ROM and MBC5",
    "ROM, MBC5 and RAM",
    "ROM, MBC5, RAM and Battery",
    "ROM, MBC5 and Rumble",
    "ROM, MBC5, RAM and Rumble",
    "ROM, MBC5, RAM, Battery and Rumble",
    "Nintendo Pocket Camera",
    "Bandai TAMA5",
    "ROM, Hudson HuC3, RAM and Battery",
    "ROM, Hudson HuC1, RAM and Battery",
};

// Indexed by SRAM size code 0 to 3; SramSizeText gives an empty view for other codes.
constexpr std::array<std::string_view, 4> kSramSizeTexts = {"No SRAM", "16KBit (2KByte)",
                                                            "64KBit (8KByte)", "256KBit (32KByte)"};

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Two uppercase hex digits, high nibble first: 0x5F appends '5' and then 'F'.
void AppendHexByte(std::string& out, std::uint8_t value) {
    out.push_back(kHexDigits[value >> 4]);
    out.push_back(kHexDigits[value & 0x0F]);
}

// An index at or past the span's end yields 0, which is how DecodeCartridge copes with a file
// shorter than the header area.
std::uint8_t ByteAt(ByteSpan bytes, std::size_t index) {
    return index < bytes.size() ? bytes[index] : std::uint8_t{0};
}

}  // namespace

// Only the length modulo 1024 counts: 32768 gives 0, 33280 gives 512, and 33000 (remainder 232)
// gives empty, which later marks the file invalid.
std::optional<std::uint32_t> CopierOffsetFor(std::uint64_t fileLength) {
    switch (fileLength % 1024) {
        case 0:
            return 0;
        case kCopierHeaderSize:
            return kCopierHeaderSize;
        default:
            return std::nullopt;
    }
}

std::int32_t LogoSum(ByteSpan logo) {
    // At most 255 * (1 + ... + 48) * 256 = 76,769,280: no overflow.
    std::int32_t sum = 0;
    // Clamped to the span so a short span adds fewer terms, and to 48 so extra bytes are ignored;
    // a logo whose first byte is 1 and the rest zero sums to 1*1*256 = 256.
    const std::size_t n = std::min<std::size_t>(logo.size(), offsets::kLogoSize);
    for (std::size_t i = 0; i < n; ++i) {
        sum += static_cast<std::int32_t>(logo[i]) * static_cast<std::int32_t>(i + 1) * 256;
    }
    return sum;
}

std::string CleanGameName(ByteSpan rawName, std::uint8_t cgbFlag) {
    std::string name;
    name.reserve(offsets::kTitleSize);
    for (std::size_t i = 0; i < offsets::kTitleSize; ++i) {
        // Reads all 16 positions through ByteAt, so a short rawName supplies zeros, which the
        // filter drops.
        std::uint8_t c = ByteAt(rawName, i);
        // Only the dual-mode flag blanks the flag byte here; 0xC0 is above 128
        // and leaves through the filter below anyway.
        if (i == offsets::kTitleSize - 1 && cgbFlag == 0x80) {
            c = ' ';
        }
        // Kept characters close up over dropped ones: raw "AB", a zero byte, then "C" and zeros
        // yields "ABC" followed by 13 spaces.
        if (c >= 32 && c <= 128) {
            name.push_back(static_cast<char>(c));
        }
    }
    // Pads to exactly 16 characters; the name is never longer, since at most 16 are pushed.
    name.resize(offsets::kTitleSize, ' ');
    return name;
}

std::int32_t LicenseeCodeFor(std::uint8_t oldLicensee, std::array<std::uint8_t, 2> newLicensee) {
    // Any one-byte code other than 0x33 is the result unchanged.
    if (oldLicensee != 0x33) {
        return oldLicensee;
    }
    // Deliberately loose: letters outside A-F give codes outside 0..255,
    // which the licensee lookup turns into an empty name.
    auto digit = [](std::uint8_t c) -> std::int32_t { return c < 58 ? c - 48 : c - 55; };
    // Each character is read as a hex digit, so "A4" yields 16*10 + 4 = 164.
    return 16 * digit(newLicensee[0]) + digit(newLicensee[1]);
}

CartridgeInfo DecodeCartridge(ByteSpan image, std::uint64_t fileLength) {
    CartridgeInfo info;
    info.fileLength = fileLength;
    info.copierOffset = CopierOffsetFor(fileLength);
    // With no copier offset only fileLength is set, and valid stays false.
    if (!info.copierOffset) {
        return info;
    }
    // The logo goes into a full 48-byte array via ByteAt, so bytes beyond the image count as zero.
    std::array<std::uint8_t, offsets::kLogoSize> logo{};
    for (std::size_t i = 0; i < logo.size(); ++i) {
        logo[i] = ByteAt(image, offsets::kLogo + i);
    }
    info.logoSum = LogoSum(logo);
    // Only a matching sum decodes further; other files keep zeroed fields, as CartridgeInfo
    // states.
    if (info.logoSum != kValidLogoSum) {
        return info;
    }
    info.valid = true;
    for (std::size_t i = 0; i < info.rawName.size(); ++i) {
        info.rawName[i] = ByteAt(image, offsets::kTitle + i);
    }
    info.cgbFlag = ByteAt(image, offsets::kCgbFlag);
    info.newLicensee = {ByteAt(image, offsets::kNewLicensee),
                        ByteAt(image, offsets::kNewLicensee + 1)};
    info.sgbFlag = ByteAt(image, offsets::kSgbFlag);
    info.cartType = ByteAt(image, offsets::kCartType);
    info.romSizeCode = ByteAt(image, offsets::kRomSize);
    info.sramSizeCode = ByteAt(image, offsets::kSramSize);
    info.destination = ByteAt(image, offsets::kDestination);
    info.oldLicensee = ByteAt(image, offsets::kOldLicensee);
    info.version = ByteAt(image, offsets::kVersion);
    info.complementChecksum = ByteAt(image, offsets::kHeaderChecksum);
    // High byte first: bytes 0x0A, 0x5F give 0x0A5F.
    info.checksum = static_cast<std::uint16_t>(ByteAt(image, offsets::kGlobalChecksum) << 8 |
                                               ByteAt(image, offsets::kGlobalChecksum + 1));
    // Both are derived from fields set above, so they must come after them.
    info.gameName = CleanGameName(info.rawName, info.cgbFlag);
    info.licenseeCode = LicenseeCodeFor(info.oldLicensee, info.newLicensee);
    return info;
}

Result<CartridgeInfo> ReadCartridgeInfo(const std::filesystem::path& path) {
    // One open and at most one positioned read: this runs for every file of
    // large directories.
    auto read = ReadHeaderArea(
        path,
        [](std::uint64_t length) -> std::optional<std::uint64_t> {
            return CopierOffsetFor(length);
        },
        offsets::kHeaderEnd);
    if (!read) {
        return read.error();
    }
    // Only open and read errors fail; an unrecognised file still succeeds, with valid false.
    return DecodeCartridge(read->bytes, read->fileLength);
}

Result<CartridgeImage> ReadCartridgeImage(const std::filesystem::path& path, std::uint64_t limit) {
    auto read = ReadHeaderAndWhole(
        path,
        [](std::uint64_t length) -> std::optional<std::uint64_t> {
            return CopierOffsetFor(length);
        },
        offsets::kHeaderEnd, limit);
    if (!read) {
        return read.error();
    }
    // The header is decoded from the header bytes alone; the whole-file result, which may hold an
    // error such as TooLarge, is moved in as it is.
    return CartridgeImage{DecodeCartridge(read->header.bytes, read->header.fileLength),
                          std::move(read->whole)};
}

std::string_view RomSizeText(std::uint8_t code) {
    return code < kRomSizeTexts.size() ? kRomSizeTexts[code] : std::string_view{};
}

std::string_view CartTypeText(std::uint8_t code) {
    if (code <= 0x1E) {
        return kCartTypeTexts[code];
    }
    if (code >= 0xFC) {
        // Maps 0xFC to 0xFF onto indices 31 to 34: 0xFE gives 31 + 2 = 33, "ROM, Hudson HuC3, RAM
        // and Battery".
        return kCartTypeTexts[31u + (code - 0xFCu)];
    }
    // Reached for codes 0x1F through 0xFB.
    return kInvalidRomTypeText;
}

std::string_view SramSizeText(std::uint8_t code) {
    return code < kSramSizeTexts.size() ? kSramSizeTexts[code] : std::string_view{};
}

std::string_view DestinationText(std::uint8_t code) {
    // Only code 0 gives Japan; every other code, not just 1, gives the second text.
    return code == 0 ? "Japan" : "USA, Europe and Australasia";
}

std::string VersionText(std::uint8_t version) {
    // Version 3 gives "1.3".
    return "1." + std::to_string(version);
}

std::string ChecksumText(std::uint16_t checksum) {
    std::string text = "$";
    AppendHexByte(text, static_cast<std::uint8_t>(checksum >> 8));
    AppendHexByte(text, static_cast<std::uint8_t>(checksum & 0xFF));
    return text;
}

std::string ComplementChecksumText(std::uint8_t checksum) {
    std::string text = "$";
    AppendHexByte(text, checksum);
    return text;
}

std::string_view CopierHeaderText(std::optional<std::uint32_t> copierOffset, bool valid) {
    // Invalidity takes precedence: a file whose logo failed reports kNotValidText even though its
    // offset is known.
    if (!valid || !copierOffset) {
        return kNotValidText;
    }
    return *copierOffset == 0 ? kNoCopierHeaderText : kCopierHeaderText;
}

std::string_view SuperGameboyText(std::uint8_t sgbFlag) {
    return sgbFlag == 3 ? "Yes" : "No";
}

std::string_view ColorGameboyText(std::uint8_t cgbFlag) {
    return IsColorCartridge(cgbFlag) ? "Yes" : "No";
}

}  // namespace tarvik::core
