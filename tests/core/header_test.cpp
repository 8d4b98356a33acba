/*
 * Tests the cartridge-header decoding pieces one by one, then ReadCartridgeInfo. That function
 * reads a file, finds a copier header from its length, checks the logo by its weighted sum and
 * decodes each header field at that offset. The pure functions take small byte arrays, while the
 * file tests write images built by BuildRom into a temporary directory. An image that fails the
 * checks still gives a result with valid false; only a read failure is an error.
 */
#include "core/header.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::core {
namespace {

using test::BuildRom;
using test::Bytes;
using test::RomSpec;

// Always 16 bytes, the length of the title field: shorter lists are padded with zeros and longer
// ones are cut.
Bytes Raw(std::initializer_list<int> bytes) {
    Bytes out;
    for (int b : bytes) {
        out.push_back(static_cast<std::uint8_t>(b));
    }
    out.resize(16, 0);
    return out;
}

// Like Raw, but the padding byte is chosen, so a flag byte can sit in the 16th place.
Bytes RawText(const std::string& text, std::size_t fill = 0) {
    Bytes out(text.begin(), text.end());
    out.resize(16, static_cast<std::uint8_t>(fill));
    return out;
}

TEST(CopierOffset, FollowsLengthModulo1024) {
    const struct {
        std::uint64_t length;
        std::optional<std::uint32_t> offset;
    } cases[] = {
        {0, 0},       {512, 512},
        {1024, 0},    {32768, 0},
        {33280, 512}, {33000, {}},
        {1, {}},      {1023, {}},
        {1536, 512},  {(std::uint64_t{1} << 33) + 512, 512},  // lengths beyond 32 bits
    };
    // An offset comes only from a length whose remainder modulo 1024 is 0 or 512. 33280 is 32 *
    // 1024 + 512 and gives 512, while 33000 leaves 232 and gives none. (1 << 33) + 512 checks that
    // the length is not cut to 32 bits.
    for (const auto& c : cases) {
        EXPECT_EQ(CopierOffsetFor(c.length), c.offset) << c.length;
    }
}

TEST(LogoSum, RecognisesTheWeightedSumOnly) {
    EXPECT_EQ(LogoSum(kBootLogo), kValidLogoSum);

    // Moving value between the first two bytes keeps the weighted sum, so an altered logo still
    // counts; changing the last byte alone does not.
    auto rearranged = kBootLogo;
    rearranged[0] = static_cast<std::uint8_t>(rearranged[0] + 2);  // +2 * weight 1
    rearranged[1] = static_cast<std::uint8_t>(rearranged[1] - 1);  // -1 * weight 2
    EXPECT_EQ(LogoSum(rearranged), kValidLogoSum);

    auto damaged = kBootLogo;
    damaged[47] = static_cast<std::uint8_t>(damaged[47] + 1);
    EXPECT_NE(LogoSum(damaged), kValidLogoSum);

    std::array<std::uint8_t, 48> full;
    full.fill(0xFF);
    EXPECT_EQ(LogoSum(full), 76769280);
    // An empty span sums to zero.
    EXPECT_EQ(LogoSum(ByteSpan(kBootLogo.data(), 0)), 0);
}

TEST(CleanGameName, DropsControlAndHighCharacters) {
    const struct {
        const char* what;
        Bytes raw;
        std::uint8_t cgb;
        std::string expected;
    } cases[] = {
        {"zeros become spaces", RawText("ABCDEF"), 0, "ABCDEF          "},
        {"control byte closes up",
         Raw({'A', 'B', 5, 'C', 'D', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}), 0,
         "ABCD            "},
        {"0x80 flag blanks the 16th", RawText("ABCDEFGHIJKLMNO", 0x80), 0x80, "ABCDEFGHIJKLMNO "},
        {"0xC0 flag is filtered", RawText("ABCDEFGHIJKLMNO", 0xC0), 0xC0, "ABCDEFGHIJKLMNO "},
        {"0x80 inside stays, 0x81 goes", Raw({0x80, 'A', 0x81, 'B'}), 0,
         "\x80"
         "AB             "},
        {"127 stays", Raw({'A', 127}), 0, "A\x7F              "},
        {"16 letters, no flag", RawText("ABCDEFGHIJKLMNOP"), 0, "ABCDEFGHIJKLMNOP"},
        {"only the 0x80 flag blanks the 16th", RawText("ABCDEFGHIJKLMNOP"), 0xC0,
         "ABCDEFGHIJKLMNOP"},
        {"all high bytes", RawText("", 0xFF), 0, std::string(16, ' ')},
    };
    // Bytes below 0x20, zeros included, are dropped, the rest moves left, and spaces fill the name
    // to 16. 0x80 and 127 stay while 0x81 and up go. Only a flag of exactly 0x80 blanks the 16th
    // character: with 0xC0 the last letter P survives, and in the 0xC0 fill case that byte is
    // dropped as a high byte.
    for (const auto& c : cases) {
        EXPECT_EQ(CleanGameName(c.raw, c.cgb), c.expected) << c.what;
    }
}

TEST(LicenseeCode, ReadsTwoCharacterCodeOnlyFor0x33) {
    const struct {
        std::uint8_t oldCode;
        const char* newCode;
        std::int32_t expected;
    } cases[] = {
        {0x01, "99", 1},   {0x00, "01", 0},   {0x33, "01", 1},    {0x33, "A4", 164},
        {0x33, "a4", 676}, {0x33, "00", 0},   {0x33, " 0", -256}, {0x33, "G0", 256},
        {0x33, "FF", 255}, {0xFF, "01", 255},
    };
    // A new code is read only when the old one is 0x33; otherwise the old code is returned as is,
    // so 0xFF gives 255. The two characters become high and low digits: "A4" is 10 * 16 + 4 = 164.
    // Characters outside 0-9 and A-F still give a value, so "G0" gives 256 and " 0" gives -256.
    for (const auto& c : cases) {
        const std::array<std::uint8_t, 2> code = {static_cast<std::uint8_t>(c.newCode[0]),
                                                  static_cast<std::uint8_t>(c.newCode[1])};
        EXPECT_EQ(LicenseeCodeFor(c.oldCode, code), c.expected) << c.newCode;
    }
}

TEST(HeaderTexts, MatchTheirTables) {
    // Codes past the end of each table give an empty string.
    EXPECT_EQ(RomSizeText(0), "\xBC MBit ");
    EXPECT_EQ(RomSizeText(1), "\xBD MBit ");
    EXPECT_EQ(RomSizeText(6), "16 MBit");
    EXPECT_EQ(RomSizeText(7), "9 MBit ");
    EXPECT_EQ(RomSizeText(9), "12 MBit");
    EXPECT_EQ(RomSizeText(10), "");
    EXPECT_EQ(RomSizeText(0x52), "");

    EXPECT_EQ(CartTypeText(0x00), "ROM Only");
    // Cartridge types inside the table without a name show their code in hex. Both 0x1F and 0xFB
    // are invalid, while 0xFC, 0xFD and 0xFF have names of their own.
    EXPECT_EQ(CartTypeText(0x04), "Unknown ROM Type[04]");
    EXPECT_EQ(CartTypeText(0x1B), "ROM, MBC5, RAM and Battery");
    EXPECT_EQ(CartTypeText(0x1E), "ROM, MBC5, RAM, Battery and Rumble");
    EXPECT_EQ(CartTypeText(0x1F), "<Invalid Rom Type>");
    EXPECT_EQ(CartTypeText(0xFB), "<Invalid Rom Type>");
    EXPECT_EQ(CartTypeText(0xFC), "Nintendo Pocket Camera");
    EXPECT_EQ(CartTypeText(0xFD), "Bandai TAMA5");
    EXPECT_EQ(CartTypeText(0xFF), "ROM, Hudson HuC1, RAM and Battery");

    EXPECT_EQ(SramSizeText(0), "No SRAM");
    EXPECT_EQ(SramSizeText(3), "256KBit (32KByte)");
    EXPECT_EQ(SramSizeText(4), "");

    EXPECT_EQ(DestinationText(0), "Japan");
    // Any nonzero destination, 0x80 included, reads as outside Japan.
    EXPECT_EQ(DestinationText(1), "USA, Europe and Australasia");
    EXPECT_EQ(DestinationText(0x80), "USA, Europe and Australasia");

    EXPECT_EQ(VersionText(0), "1.0");
    EXPECT_EQ(VersionText(2), "1.2");
    // The version byte is printed in decimal after "1.", so 10 gives 1.10.
    EXPECT_EQ(VersionText(10), "1.10");
    EXPECT_EQ(VersionText(255), "1.255");

    // Checksums are upper-case hex with leading zeros: four digits for the word and two for the
    // complement.
    EXPECT_EQ(ChecksumText(0x000F), "$000F");
    EXPECT_EQ(ChecksumText(0x0A5F), "$0A5F");
    EXPECT_EQ(ComplementChecksumText(0xFF), "$FF");
    EXPECT_EQ(ComplementChecksumText(0x07), "$07");

    EXPECT_EQ(CopierHeaderText(0u, true), "No SmartCart Header Detected");
    EXPECT_EQ(CopierHeaderText(512u, true), "SmartCart Header Detected");
    // An invalid image reads as not valid whatever its offset.
    EXPECT_EQ(CopierHeaderText(0u, false), "Not a valid Gameboy ROM");
    EXPECT_EQ(CopierHeaderText(std::nullopt, false), "Not a valid Gameboy ROM");

    EXPECT_EQ(SuperGameboyText(3), "Yes");
    // Only a flag of 3 reads as Yes; 0 and 2 do not.
    EXPECT_EQ(SuperGameboyText(0), "No");
    EXPECT_EQ(SuperGameboyText(2), "No");

    // Colour-only cartridges are colour cartridges too.
    EXPECT_EQ(ColorGameboyText(0x80), "Yes");
    EXPECT_EQ(ColorGameboyText(0xC0), "Yes");
    EXPECT_EQ(ColorGameboyText(0x00), "No");
    EXPECT_EQ(ColorGameboyText(0x40), "No");
    // Both colour flags leave 15 characters for the name; other flags leave 16.
    EXPECT_EQ(NameLimitFor(0xC0), 15u);
    EXPECT_EQ(NameLimitFor(0x80), 15u);
    EXPECT_EQ(NameLimitFor(0x00), 16u);
}

TEST(ReadCartridgeInfo, RecognisesImagesByLengthAndLogo) {
    test::TempDir dir;
    auto withLength = [](Bytes bytes, std::size_t length) {
        bytes.resize(length, 0);
        return bytes;
    };
    const Bytes rom = BuildRom({});
    Bytes rearranged = rom;
    rearranged[0x104] = static_cast<std::uint8_t>(rearranged[0x104] + 2);
    rearranged[0x105] = static_cast<std::uint8_t>(rearranged[0x105] - 1);
    Bytes damaged = rom;
    damaged[0x110] ^= 1;
    RomSpec behind;
    behind.copierHeader = true;

    const struct {
        const char* what;
        Bytes bytes;
        bool valid;
        std::optional<std::uint32_t> offset;
        std::string_view text;
    } cases[] = {
        {"empty", {}, false, 0, kNotValidText},
        {"512 bytes", Bytes(512, 0), false, 512, kNotValidText},
        {"bare image", rom, true, 0, kNoCopierHeaderText},
        {"behind a copier header", BuildRom(behind), true, 512, kCopierHeaderText},
        {"odd length with logo", withLength(rom, 33000), false, {}, kNotValidText},
        {"rearranged logo", rearranged, true, 0, kNoCopierHeaderText},
        {"one logo byte off", damaged, false, 0, kNotValidText},
        {"header cut short", withLength(rom, 0x120), false, {}, kNotValidText},
    };
    // Every case is written to the same path, overwriting the last. The empty file gets offset 0
    // and 512 zero bytes get offset 512, yet both are invalid. A length of 33000, and an image of
    // 0x120 bytes cut before the header ends, give no offset at all. The rearranged logo passes on
    // its sum, while one flipped bit at 0x110 fails.
    for (const auto& c : cases) {
        const auto path = dir / "image.gb";
        test::WriteFile(path, c.bytes);
        auto info = ReadCartridgeInfo(path);
        ASSERT_TRUE(info.ok()) << c.what;
        EXPECT_EQ(info->fileLength, c.bytes.size()) << c.what;
        EXPECT_EQ(info->valid, c.valid) << c.what;
        EXPECT_EQ(info->copierOffset, c.offset) << c.what;
        EXPECT_EQ(CopierHeaderText(info->copierOffset, info->valid), c.text) << c.what;
    }
}

TEST(ReadCartridgeInfo, DecodesEveryFieldAtTheCopierOffset) {
    test::TempDir dir;
    RomSpec spec;
    spec.title = "POCKETGAME";
    spec.cgbFlag = 0x80;
    spec.newLicensee[0] = 'A';
    spec.newLicensee[1] = '4';
    spec.sgbFlag = 3;
    spec.cartType = 0x1B;
    spec.romSizeCode = 2;
    spec.sramSizeCode = 3;
    spec.destination = 0;
    spec.oldLicensee = 0x33;
    spec.version = 2;
    spec.imageSize = 131072;
    spec.copierHeader = true;
    Bytes bytes = BuildRom(spec);
    bytes[0x134] = 0x07;  // the copier header is skipped, not this byte
    // The copier header moves every field 512 bytes on, so the title starts at 0x334 and its byte
    // 14 is 0x342.
    bytes[0x334 + 14] = 'Z';
    test::WriteFile(dir / "a.gb", bytes);

    auto info = ReadCartridgeInfo(dir / "a.gb");
    ASSERT_TRUE(info.ok());
    EXPECT_TRUE(info->valid);
    EXPECT_EQ(info->copierOffset, 512u);
    // POCKETGAME fills 10 places and zeros follow up to the Z at place 14, so the result is those
    // 11 letters and five spaces.
    EXPECT_EQ(info->gameName, "POCKETGAMEZ     ");  // the zero bytes between close up
    EXPECT_EQ(info->cgbFlag, 0x80);
    EXPECT_EQ(info->sgbFlag, 3);
    EXPECT_EQ(info->cartType, 0x1B);
    EXPECT_EQ(info->romSizeCode, 2);
    EXPECT_EQ(info->sramSizeCode, 3);
    EXPECT_EQ(info->destination, 0);
    EXPECT_EQ(info->oldLicensee, 0x33);
    EXPECT_EQ(info->licenseeCode, 164);
    EXPECT_EQ(info->version, 2);
    EXPECT_EQ(info->complementChecksum, bytes[0x34D]);
    // The checksum is read big-endian from the two bytes after the complement, both 512 bytes past
    // their usual place.
    EXPECT_EQ(info->checksum, bytes[0x34E] << 8 | bytes[0x34F]);
}

TEST(ReadCartridgeInfo, FailsOnlyWhenTheFileCannotBeRead) {
    test::TempDir dir;
    EXPECT_EQ(ReadCartridgeInfo(dir / "missing.gb").error(), Error::OpenFailed);
    // A directory fails at open, like a missing file.
    EXPECT_EQ(ReadCartridgeInfo(dir.path()).error(), Error::OpenFailed);
}

}  // namespace
}  // namespace tarvik::core
