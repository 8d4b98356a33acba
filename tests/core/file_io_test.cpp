/*
 * Tests whole-file replacement and positioned file access. ReplaceFile puts new content in place
 * of a file, keeping its permissions and writing through a symbolic link to the real file. A
 * failed write or rename must leave the original, with no other entry in the directory. WriteAt,
 * ReadAt, ReadAll, FileLength and ReadBlocks read and write at offsets. Missing paths, directories
 * and an unwritable directory must end in an error code rather than a changed file.
 */
#include "core/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "file_state.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::core {
namespace {

using test::Bytes;

// The bytes wrap modulo 256, and different seeds give content that differs from the original at
// most positions.
Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 13 + seed);
    }
    return bytes;
}

// Listing the names shows that no temporary file remains beside the target.
std::vector<std::string> Names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(ReplaceFile, ReplacesContentAndKeepsPermissions) {
    test::TempDir dir;
    const auto path = dir / "a.gb";
    test::WriteFile(path, Pattern(1000, 1));
    ::chmod(path.c_str(), 0751);
    // The replacement is 700000 bytes against the original 1000, so the file grows and the old
    // length cannot linger.
    const Bytes content = Pattern(700000, 2);
    ASSERT_EQ(ReplaceFile(path, content), Error::None);
    EXPECT_EQ(test::ReadFile(path), content);
    EXPECT_EQ(test::ModeOf(path), 0751u);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.gb"});
}

TEST(ReplaceFile, FollowsASymbolicLink) {
    test::TempDir dir;
    test::WriteFile(dir / "real.gb", Pattern(100, 1));
    std::filesystem::create_symlink("real.gb", dir / "link.gb");
    const Bytes content = Pattern(50, 9);
    ASSERT_EQ(ReplaceFile(dir / "link.gb", content), Error::None);
    // The link stays a link, and the new content lands in real.gb rather than replacing the link
    // with a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.gb"));
    EXPECT_EQ(test::ReadFile(dir / "real.gb"), content);
}

TEST(ReplaceFile, AFailureInTheMiddleLeavesTheOriginal) {
    const struct {
        const char* what;
        int writesBeforeFailure;
        bool failRename;
        Error error;
    } cases[] = {
        {"no write succeeds", 0, false, Error::WriteFailed},
        {"fails after the first chunk", 1, false, Error::WriteFailed},
        {"fails after three chunks", 3, false, Error::WriteFailed},
        {"rename fails", -1, true, Error::ReplaceFailed},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const auto path = dir / "a.gb";
        const Bytes original = Pattern(300000, 3);
        test::WriteFile(path, original);
        ::chmod(path.c_str(), 0640);
        test_seam::FailWritesAfter(c.writesBeforeFailure);
        test_seam::FailReplace(c.failRename);
        // The 2 MiB replacement spans several write chunks, so a failure after one or three of
        // them lands mid-content.
        const Error error = ReplaceFile(path, Pattern(2u << 20, 4));
        test_seam::Reset();
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(test::ReadFile(path), original) << c.what;
        EXPECT_EQ(test::ModeOf(path), 0640u) << c.what;
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.gb"}) << c.what;
    }
}

TEST(FileModule, RealObstaclesFailCleanly) {
    test::TempDir dir;
    test::WriteFile(dir / "file", Pattern(10, 0));
    const Bytes some = Pattern(4, 0);
    // A path whose parent is a regular file stops root as well.
    EXPECT_EQ(ReplaceFile(dir / "file" / "a.gb", some), Error::OpenFailed);
    EXPECT_EQ(WriteAt(dir / "file" / "a.gb", 0, some), Error::OpenFailed);
    EXPECT_EQ(ReplaceFile(dir.path(), some), Error::OpenFailed);
    EXPECT_EQ(ReplaceFile(dir / "missing", some), Error::OpenFailed);
    EXPECT_EQ(WriteAt(dir / "missing", 0, some), Error::OpenFailed);
    // WriteAt on a missing path fails instead of creating the file.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_EQ(FileLength(dir.path()).error(), Error::OpenFailed);
    EXPECT_EQ(ReadAll(dir / "missing").error(), Error::OpenFailed);
    // The directory of /proc takes no new files: the temporary copy fails.
    EXPECT_EQ(ReplaceFile("/proc/self/comm", some), Error::WriteFailed);
}

TEST(FileModule, PositionedReadsAndWrites) {
    test::TempDir dir;
    const auto path = dir / "a.bin";
    const Bytes bytes = Pattern(1000, 5);
    test::WriteFile(path, bytes);
    EXPECT_EQ(*FileLength(path), 1000u);
    // ReadAt stops at the end of the file. 20 bytes from 990 yield the 10 that are left, and a
    // start past the end gives an empty result, not an error.
    EXPECT_EQ(*ReadAt(path, 990, 20), Bytes(bytes.begin() + 990, bytes.end()));
    EXPECT_TRUE(ReadAt(path, 5000, 20)->empty());
    EXPECT_EQ(*ReadAll(path), bytes);

    ASSERT_EQ(WriteAt(path, 1010, Pattern(2, 7)), Error::None);
    Bytes expected = bytes;
    expected.resize(1010, 0);  // the gap reads as zero
    const Bytes tail = Pattern(2, 7);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(test::ReadFile(path), expected);

    std::vector<std::pair<std::uint64_t, std::size_t>> blocks;
    // The file is now 1012 bytes. Blocks of 400 from offset 12 come at 12, 412 and 812, the last
    // holding 1012 - 812 = 200. Returning true asks for the next block.
    ASSERT_EQ(ReadBlocks(path, 12, 400,
                         [&](std::uint64_t at, std::span<const std::uint8_t> block, std::uint64_t) {
                             blocks.emplace_back(at, block.size());
                             return true;
                         }),
              Error::None);
    EXPECT_EQ(blocks, (std::vector<std::pair<std::uint64_t, std::size_t>>{
                          {12, 400}, {412, 400}, {812, 200}}));
    blocks.clear();
    // Returning false stops the read after the first block, and this still counts as success.
    ASSERT_EQ(ReadBlocks(path, 0, 400,
                         [&](std::uint64_t at, std::span<const std::uint8_t> block, std::uint64_t) {
                             blocks.emplace_back(at, block.size());
                             return false;
                         }),
              Error::None);
    EXPECT_EQ(blocks.size(), 1u);
}

}  // namespace
}  // namespace tarvik::core
