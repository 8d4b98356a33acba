/*
 * These tests cover the game-name field of a cartridge header. EncodeNameField must give a 16-byte
 * field, or 15 bytes when the colour flag is set, zero-padded, and must refuse longer names.
 * WriteGameName is run on images made by BuildRom, with and without a 512-byte copier header. Each
 * result is compared byte for byte with the original, where only the name bytes may change and a
 * colour image keeps its flag byte. Further cases check that refusals and an unchanged name leave
 * the file unwritten.
 */
#include "core/rename.h"

#include <gtest/gtest.h>

#include "core/file_read.h"
#include "file_state.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::core {
namespace {

using test::BuildRom;
using test::Bytes;
using test::RomSpec;

// The limit is 16 characters for a plain image and 15 with the colour flag, so 17 characters and
// 16 characters respectively give NameTooLong. An empty name still yields a full-width field of
// zeros.
TEST(EncodeNameField, LimitsFollowTheColourFlag) {
    const struct {
        std::string name;
        bool color;
        Error error;
        std::size_t length;
    } cases[] = {
        {"", false, Error::None, 16},
        {"ABCDEFGHIJKLMNOP", false, Error::None, 16},
        {"ABCDEFGHIJKLMNOPQ", false, Error::NameTooLong, 0},
        {"ABCDEFGHIJKLMNO", true, Error::None, 15},
        {"ABCDEFGHIJKLMNOP", true, Error::NameTooLong, 0},
    };
    for (const auto& c : cases) {
        auto field = EncodeNameField(c.name, c.color);
        EXPECT_EQ(field.error(), c.error) << c.name;
        if (field) {
            EXPECT_EQ(field->length, c.length);
            // All 16 bytes are checked even for a colour field, and every byte past the name must
            // be zero.
            for (std::size_t i = 0; i < 16; ++i) {
                EXPECT_EQ(field->bytes[i],
                          i < c.name.size() ? static_cast<std::uint8_t>(c.name[i]) : 0);
            }
        }
    }
}

TEST(WriteGameName, WritesTheFieldAndNothingElse) {
    const struct {
        const char* what;
        std::uint8_t cgbFlag;
        bool copierHeader;
        std::string name;
    } cases[] = {
        {"plain image", 0x00, false, "ABC"},
        {"dual-mode colour image keeps 0x143", 0x80, false, "ABC"},
        {"colour-only image keeps 0x143", 0xC0, false, "ABC"},
        {"behind a copier header", 0x00, true, "ABC"},
        {"empty name", 0x00, false, ""},
        {"full length with a Windows-1252 letter", 0x00, false, "CAF\xC9 GAME 12345"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        RomSpec spec;
        spec.title = "ORIGINALTITLEXYZ";
        spec.cgbFlag = c.cgbFlag;
        spec.copierHeader = c.copierHeader;
        const Bytes before = BuildRom(spec);
        const auto path = dir / "a.gb";
        test::WriteFile(path, before);
        // Only the flag values 0x80 and 0xC0 count as colour, so only they limit the name to 15
        // bytes.
        const bool color = c.cgbFlag == 0x80 || c.cgbFlag == 0xC0;
        ASSERT_EQ(WriteGameName(path, c.copierHeader ? 512 : 0, c.name, color), Error::None)
            << c.what;

        Bytes expected = before;
        // The name starts at 0x134, or at 0x334 when a 512-byte copier header comes first.
        const std::size_t at = (c.copierHeader ? 512 : 0) + 0x134;
        const std::size_t length = color ? 15 : 16;
        for (std::size_t i = 0; i < length; ++i) {
            expected[at + i] = i < c.name.size() ? static_cast<std::uint8_t>(c.name[i]) : 0;
        }
        EXPECT_EQ(test::ReadFile(path), expected) << c.what;
        // Byte 15 of the field area is 0x143, which holds the colour flag. A 15-byte write must
        // leave it as BuildRom set it.
        if (color) {
            EXPECT_EQ(test::ReadFile(path)[at + 15], c.cgbFlag) << c.what;
        }
    }
}

TEST(WriteGameName, RefusesAndLeavesTheFileAlone) {
    test::TempDir dir;
    RomSpec shortSpec;
    // This is one byte short of the 32,768-byte size that the last step below accepts.
    shortSpec.imageSize = 32767;
    test::WriteFile(dir / "short.gb", BuildRom(shortSpec));
    RomSpec exact;
    exact.imageSize = 32768;
    exact.title = "SAMENAME";
    test::WriteFile(dir / "exact.gb", BuildRom(exact));
    for (const char* name : {"short.gb", "exact.gb"}) {
        // Aging the files lets WasWritten tell, below, whether any later call touched them.
        test::AgeFile(dir / name);
    }

    EXPECT_EQ(WriteGameName(dir / "short.gb", 0, "X", false), Error::FileTooShort);
    // The file is long enough, so this refusal is because of the name alone.
    EXPECT_EQ(WriteGameName(dir / "exact.gb", 0, "ABCDEFGHIJKLMNOPQ", false), Error::NameTooLong);
    EXPECT_EQ(WriteGameName(dir / "missing.gb", 0, "X", false), Error::OpenFailed);
    // The same name again is no change: the file is not written.
    EXPECT_EQ(WriteGameName(dir / "exact.gb", 0, "SAMENAME", false), Error::None);
    EXPECT_FALSE(test::WasWritten(dir / "short.gb"));
    EXPECT_FALSE(test::WasWritten(dir / "exact.gb"));
    // 32,768 bytes is long enough.
    EXPECT_EQ(WriteGameName(dir / "exact.gb", 0, "OTHER", false), Error::None);
    EXPECT_TRUE(test::WasWritten(dir / "exact.gb"));
}

}  // namespace
}  // namespace tarvik::core
