/*
 * These tests cover WriteBootLogo. It must put kBootLogo at 0x104, or at 0x304 behind a 512-byte
 * copier header, change no other byte, and leave an image that ReadCartridgeInfo reports as valid.
 * A file that already holds the correct logo must not be written. Files shorter than
 * kMinRepairLength must be refused unchanged, whatever their length and whether or not they have a
 * copier header. Files that cannot be opened, including a folder and a path through an ordinary
 * file, must be reported as OpenFailed.
 */
#include "core/repair.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/header.h"
#include "file_state.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::core {
namespace {

using test::Bytes;

TEST(WriteBootLogo, WritesTheLogoAtTheChosenPlaceOnly) {
    const struct {
        const char* what;
        bool copierHeader;
        std::size_t at;
    } cases[] = {{"bare", false, 0x104}, {"copier header", true, 0x304}};
    for (const auto& c : cases) {
        test::TempDir dir;
        Bytes file(32768 + (c.copierHeader ? 512 : 0));
        // The repeating byte pattern makes any write outside the logo area show up as a difference
        // from the expected file.
        for (std::size_t i = 0; i < file.size(); ++i) {
            file[i] = static_cast<std::uint8_t>(i * 7);
        }
        test::WriteFile(dir / "a.gb", file);
        ASSERT_EQ(WriteBootLogo(dir / "a.gb", c.copierHeader), Error::None) << c.what;
        Bytes expected = file;
        std::copy(kBootLogo.begin(), kBootLogo.end(),
                  expected.begin() + static_cast<std::ptrdiff_t>(c.at));
        EXPECT_EQ(test::ReadFile(dir / "a.gb"), expected) << c.what;
        auto info = ReadCartridgeInfo(dir / "a.gb");
        ASSERT_TRUE(info.ok());
        EXPECT_TRUE(info->valid) << c.what;
    }
}

TEST(WriteBootLogo, LeavesACorrectLogoUnwritten) {
    test::TempDir dir;
    // The test relies on BuildRom's default image already holding the correct logo, so that the
    // call has nothing to change.
    test::WriteFile(dir / "a.gb", test::BuildRom({}));
    test::AgeFile(dir / "a.gb");
    EXPECT_EQ(WriteBootLogo(dir / "a.gb", false), Error::None);
    EXPECT_FALSE(test::WasWritten(dir / "a.gb"));
}

// The one rule the command line and the windows share: files under 20,480
// bytes are refused and left as they are, whatever their logo area holds.
TEST(WriteBootLogo, RefusesAFileTooShortForARepair) {
    const struct {
        std::size_t length;
        bool copierHeader;
        Error expected;
    } cases[] = {
        {0, false, Error::FileTooShort},
        {0x134, false, Error::FileTooShort},
        {kMinRepairLength - 1, false, Error::FileTooShort},
        {kMinRepairLength - 1, true, Error::FileTooShort},
        {kMinRepairLength, false, Error::None},
        {kMinRepairLength, true, Error::None},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        // A file filled with 0x41 differs from the logo, so an accepted repair must change the
        // file and a refused one must not.
        const Bytes file(c.length, 0x41);
        test::WriteFile(dir / "a.gb", file);
        EXPECT_EQ(WriteBootLogo(dir / "a.gb", c.copierHeader), c.expected) << c.length;
        const Bytes after = test::ReadFile(dir / "a.gb");
        EXPECT_EQ(after.size(), file.size()) << c.length;
        // The file is unchanged exactly when the call refuses it, and its length never changes
        // either way.
        EXPECT_EQ(after == file, c.expected != Error::None) << c.length;
    }
}

TEST(WriteBootLogo, ReportsAFileThatCannotBeWritten) {
    test::TempDir dir;
    EXPECT_EQ(WriteBootLogo(dir / "missing.gb", false), Error::OpenFailed);
    // The second case passes a folder, and the third passes a path that goes through an ordinary
    // file as if it were a folder.
    EXPECT_EQ(WriteBootLogo(dir.path(), false), Error::OpenFailed);
    test::WriteFile(dir / "blocker", Bytes(10));
    EXPECT_EQ(WriteBootLogo(dir / "blocker" / "a.gb", false), Error::OpenFailed);
}

}  // namespace
}  // namespace tarvik::core
