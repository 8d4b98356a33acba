/*
 * Tests copier-header handling. BuildCopierHeader makes the block put in front of an image, with a
 * first byte that counts the image size. PadTarget gives the size an image should be padded to.
 * AddCopierHeader, RemoveCopierHeader and PadImage rewrite a file on disk. The tests check
 * lengths, the size byte, padding with 0x20 and kept permissions. They also check that refusals
 * and injected write or rename failures leave the file as it was, with no extra directory entry.
 */
#include "core/copier.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_write.h"
#include "file_state.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::core {
namespace {

using test::Bytes;

// The values repeat every 251 bytes, and 512 is not a multiple of 251, so a copy shifted by the
// header length cannot match the original by accident.
Bytes Pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 31 + 7) % 251);
    }
    return bytes;
}

// Used to show that no temporary file remains beside the target after a rewrite.
std::size_t EntriesIn(const std::filesystem::path& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir),
                                                  std::filesystem::directory_iterator()));
}

// The size byte is the number of whole 131072-byte units times 16. 131072 gives 0x10, 1048576 (8
// units) gives 0x80, and 1703935 (12 units, remainder dropped) gives 0xC0. Anything under 131072
// gives 0x00.
TEST(CopierHeader, SizeByteCountsWholeMegabits) {
    const struct {
        std::uint64_t length;
        std::uint8_t byte0;
    } cases[] = {{32768, 0x00}, {98304, 0x00}, {131072, 0x10}, {1048576, 0x80}, {1703935, 0xC0}};
    for (const auto& c : cases) {
        const auto header = BuildCopierHeader(c.length);
        EXPECT_EQ(header[0], c.byte0) << c.length;
        EXPECT_TRUE(
            std::all_of(header.begin() + 1, header.end(), [](std::uint8_t b) { return b == 0; }));
    }
}

// An empty optional means no padding. Sizes below 65536 go to 65536, and others go to the next
// power of two. An exact power of two needs nothing, and nothing above 524288 is padded, as 600000
// shows.
TEST(CopierHeader, PadTargets) {
    const struct {
        std::uint64_t size;
        std::optional<std::uint64_t> target;
    } cases[] = {
        {0, 65536},       {32768, 65536}, {65535, 65536},   {65536, {}},
        {98304, 131072},  {131072, {}},   {131073, 262144}, {262144, {}},
        {300000, 524288}, {524288, {}},   {600000, {}},     {1048576, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PadTarget(c.size), c.target) << c.size;
    }
}

// newLength is 512 plus the padded or original size. For example, 98304 padded becomes 131072 +
// 512 = 131584 with size byte 0x10. neededPadding is reported even with Leave, while padded is set
// only when padding was also asked for.
TEST(AddCopierHeader, PutsTheHeaderInFrontAndPadsOnRequest) {
    const struct {
        std::size_t size;
        PadChoice pad;
        std::size_t newLength;
        std::uint8_t byte0;
        bool neededPadding;
    } cases[] = {
        {1048576, PadChoice::Pad, 1049088, 0x80, false},
        {98304, PadChoice::Leave, 98816, 0x00, true},
        // The size byte describes the padded image.
        {98304, PadChoice::Pad, 131584, 0x10, true},
        {32768, PadChoice::Pad, 66048, 0x00, true},
        {200704, PadChoice::Pad, 262656, 0x20, true},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const auto path = dir / "a.gb";
        const Bytes image = Pattern(c.size);
        test::WriteFile(path, image);
        ::chmod(path.c_str(), 0640);
        auto result = AddCopierHeader(path, c.pad);
        ASSERT_TRUE(result.ok()) << c.size;
        EXPECT_EQ(result->oldLength, c.size);
        EXPECT_EQ(result->newLength, c.newLength);
        EXPECT_EQ(result->neededPadding, c.neededPadding);
        EXPECT_EQ(result->padded, c.neededPadding && c.pad == PadChoice::Pad);

        const Bytes after = test::ReadFile(path);
        ASSERT_EQ(after.size(), c.newLength);
        EXPECT_EQ(after[0], c.byte0);
        EXPECT_TRUE(std::all_of(after.begin() + 1, after.begin() + 512,
                                [](std::uint8_t b) { return b == 0; }));
        EXPECT_TRUE(std::equal(image.begin(), image.end(), after.begin() + 512));
        // Everything after the original image is padding of 0x20 bytes.
        EXPECT_TRUE(std::all_of(after.begin() + 512 + static_cast<std::ptrdiff_t>(c.size),
                                after.end(), [](std::uint8_t b) { return b == 0x20; }));
        EXPECT_EQ(test::ModeOf(path), 0640u);
        EXPECT_EQ(EntriesIn(dir.path()), 1u);
    }
}

// The first 512 bytes here are Pattern data rather than a built header, yet removal accepts them.
// The header is therefore recognised from the length, 131584 = 131072 + 512.
TEST(RemoveCopierHeader, KeepsWhatFollowsTheFirst512Bytes) {
    test::TempDir dir;
    const Bytes file = Pattern(131584);
    test::WriteFile(dir / "a.gb", file);
    ::chmod((dir / "a.gb").c_str(), 0604);
    auto result = RemoveCopierHeader(dir / "a.gb");
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->oldLength, 131584u);
    EXPECT_EQ(result->newLength, 131072u);
    EXPECT_EQ(test::ReadFile(dir / "a.gb"), Bytes(file.begin() + 512, file.end()));
    EXPECT_EQ(test::ModeOf(dir / "a.gb"), 0604u);
}

// Add refuses 1703936 bytes but accepts 1703935. Remove accepts 1703424 (512 + 1702912) and
// refuses 1704448 (1703936 + 512). A file is written exactly when its case expects Error::None.
TEST(CopierHeader, RefusalsLeaveTheFileAlone) {
    const struct {
        const char* what;
        std::size_t size;
        bool add;
        Error error;
    } cases[] = {
        {"add at the size limit", 1703936, true, Error::FileTooLarge},
        {"remove at the size limit", 1703936 + 512 - 1024, false, Error::None},
        {"remove above the size limit", 1704448, false, Error::FileTooLarge},
        {"add just under the limit", 1703935, true, Error::None},
        {"add to a file with a header", 33280, true, Error::CopierHeaderPresent},
        {"remove from a file without", 32768, false, Error::CopierHeaderAbsent},
        {"remove from an odd length", 33000, false, Error::CopierHeaderAbsent},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const auto path = dir / "a.gb";
        test::WriteFile(path, Pattern(c.size));
        test::AgeFile(path);
        const Error error = c.add ? AddCopierHeader(path, PadChoice::Pad).error()
                                  : RemoveCopierHeader(path).error();
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(test::WasWritten(path), c.error == Error::None) << c.what;
    }
    test::TempDir dir;
    // A missing file and a directory both fail at open, for either operation.
    EXPECT_EQ(AddCopierHeader(dir / "missing.gb", PadChoice::Leave).error(), Error::OpenFailed);
    EXPECT_EQ(RemoveCopierHeader(dir.path()).error(), Error::OpenFailed);
}

// The image starts at offset, and its length (size minus offset) picks the pad target. For
// example, 98816 - 512 = 98304 pads to 131072, giving 131584. Byte 0 is rewritten only when
// updateSizeByte is set and there is a header, and an image that needs no padding is not written
// at all.
TEST(PadImage, PadsWithSpacesToTheNextWholeSize) {
    const struct {
        const char* what;
        std::size_t size;
        std::uint32_t offset;
        bool updateSizeByte;
        std::size_t newLength;
        std::uint8_t byte0;
    } cases[] = {
        {"behind a header", 98816, 512, false, 131584, 0x07},
        {"behind a header, size byte updated", 98816, 512, true, 131584, 0x10},
        {"bare image", 32768, 0, true, 65536, 0x07},
        {"whole size", 131072, 0, false, 131072, 0x07},
        {"whole size behind a header", 262656, 512, true, 262656, 0x07},
        {"large", 600000, 0, false, 600000, 0x07},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const auto path = dir / "a.gb";
        Bytes file = Pattern(c.size);
        // A marker in byte 0 shows whether the size byte was rewritten or kept.
        file[0] = 0x07;
        test::WriteFile(path, file);
        test::AgeFile(path);
        auto result = PadImage(path, c.offset, c.updateSizeByte);
        ASSERT_TRUE(result.ok()) << c.what;
        EXPECT_EQ(result->newLength, c.newLength) << c.what;
        EXPECT_EQ(result->padded, c.newLength != c.size) << c.what;
        const Bytes after = test::ReadFile(path);
        ASSERT_EQ(after.size(), c.newLength) << c.what;
        EXPECT_EQ(after[0], c.byte0) << c.what;
        EXPECT_TRUE(std::equal(file.begin() + 1, file.end(), after.begin() + 1)) << c.what;
        EXPECT_TRUE(std::all_of(after.begin() + static_cast<std::ptrdiff_t>(c.size), after.end(),
                                [](std::uint8_t b) { return b == 0x20; }))
            << c.what;
        EXPECT_EQ(test::WasWritten(path), c.newLength != c.size) << c.what;
    }
}

TEST(CopierHeader, AFailedRewriteKeepsTheOriginal) {
    const struct {
        const char* what;
        int writesBeforeFailure;
        bool failRename;
        Error error;
    } cases[] = {
        {"first write fails", 0, false, Error::WriteFailed},
        {"later write fails", 1, false, Error::WriteFailed},
        {"rename fails", -1, true, Error::ReplaceFailed},
    };
    for (const auto& c : cases) {
        for (int op = 0; op < 3; ++op) {
            if (op == 2 && c.failRename) {
                // In the rename case writes are not made to fail, so the only failure comes at the
                // rename.
                continue;  // padding appends: it never renames anything
            }
            test::TempDir dir;
            const auto path = dir / "a.gb";
            // Sizes that need several write chunks: a failure can land mid-file.
            // The padded image has a copier header, so that its size byte is
            // a second write after the padding.
            const std::size_t sizes[] = {983040, 1049088, 98816};
            const Bytes file = Pattern(sizes[op]);
            test::WriteFile(path, file);
            ::chmod(path.c_str(), 0600);
            test_seam::FailWritesAfter(c.writesBeforeFailure);
            test_seam::FailReplace(c.failRename);
            Error error = Error::None;
            if (op == 0) {
                error = AddCopierHeader(path, PadChoice::Pad).error();
            } else if (op == 1) {
                error = RemoveCopierHeader(path).error();
            } else {
                error = PadImage(path, 512, /*updateSizeByte=*/true).error();
            }
            // Faults are cleared before the file is read back, and before the next case runs.
            test_seam::Reset();
            EXPECT_EQ(error, c.error) << c.what << " op " << op;
            // For PadImage this means any padding already appended must be gone again.
            EXPECT_EQ(test::ReadFile(path), file) << c.what << " op " << op;
            EXPECT_EQ(test::ModeOf(path), 0600u) << c.what;
            EXPECT_EQ(EntriesIn(dir.path()), 1u) << c.what << ": temporary file left behind";
        }
    }
}

}  // namespace
}  // namespace tarvik::core
