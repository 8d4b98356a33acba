// Reading files: whole files viewed for reading, reads held to a limit, and
// large zeroed working memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/file_read.h"
#include "support/patch_builder.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::core {
namespace {

// The empty file, a single byte, and three pages plus 17 bytes cover the edges of the file size.
TEST(FileView, HoldsTheWholeFile) {
    test::TempDir dir;
    const struct {
        const char* what;
        Bytes content;
    } cases[] = {
        {"empty", {}},
        {"one byte", {0x42}},
        {"several pages", test::Noise(3 * 4096 + 17, 1)},
    };
    for (const auto& c : cases) {
        test::WriteFile(dir / "f.bin", c.content);
        auto view = FileView::Open(dir / "f.bin");
        ASSERT_TRUE(view.ok()) << c.what;
        const auto bytes = view->bytes();
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), c.content.begin(), c.content.end()))
            << c.what;
        // Moved, it still holds the bytes.
        FileView moved = std::move(view.value());
        EXPECT_EQ(moved.bytes().size(), c.content.size()) << c.what;
    }
    EXPECT_EQ(FileView::Open(dir / "missing").error(), Error::OpenFailed);
    // A directory cannot be opened as a file view.
    EXPECT_EQ(FileView::Open(dir.path()).error(), Error::OpenFailed);
}

TEST(ReadAll, RefusesWhatIsTooLargeToHold) {
    test::TempDir dir;
    const auto path = dir / "a.gb";
    test::WriteFile(path, test::Noise(101, 9));
    // The limit is inclusive: 101 bytes are refused at limit 100 and accepted at 101.
    EXPECT_EQ(ReadAll(path, 100).error(), Error::TooLarge);
    EXPECT_EQ(ReadAll(path, 101)->size(), 101u);
    // The file grows to one past kMaxHeldLength without writing its bytes, to check the default
    // limit.
    std::filesystem::resize_file(path, kMaxHeldLength + 1);
    EXPECT_EQ(ReadAll(path).error(), Error::TooLarge);
}

// One open and one read give what ReadHeaderArea and ReadAll give apart; a
// file too long to hold yields its header area alone.
TEST(ReadHeaderAndWhole, GivesTheHeaderAreaAndTheWholeFileFromOneRead) {
    test::TempDir dir;
    const auto path = dir / "a.gb";
    // offsetFor maps a file length to the start of the header area. nowhere answers none, meaning
    // there is no header area.
    const auto at512 = [](std::uint64_t) -> std::optional<std::uint64_t> { return 512; };
    const auto nowhere = [](std::uint64_t) -> std::optional<std::uint64_t> { return {}; };
    const struct {
        const char* what;
        std::size_t length;
        std::function<std::optional<std::uint64_t>(std::uint64_t)> offsetFor;
        std::uint64_t limit;
    } cases[] = {
        {"whole header area", 5000, at512, kMaxHeldLength},
        {"file ends inside it", 600, at512, kMaxHeldLength},
        {"file ends before it", 300, at512, kMaxHeldLength},
        {"no header area", 5000, nowhere, kMaxHeldLength},
        {"too long to hold", 5000, at512, 4999},
    };
    for (const auto& c : cases) {
        test::WriteFile(path, test::Noise(c.length, 3));
        const auto area = ReadHeaderArea(path, c.offsetFor, 0x150);
        const auto all = ReadAll(path, c.limit);
        // Counting starts after the separate reads, so only ReadHeaderAndWhole is measured. The
        // bytes read equal the file length when the whole file is held, and only the header area
        // otherwise.
        test_seam::CountReadsOf(path);
        const auto both = ReadHeaderAndWhole(path, c.offsetFor, 0x150, c.limit);
        const auto count = test_seam::ReadsCounted();
        test_seam::StopCountingReads();
        ASSERT_TRUE(both.ok()) << c.what;
        EXPECT_EQ(both->header.fileLength, area->fileLength) << c.what;
        EXPECT_EQ(both->header.bytes, area->bytes) << c.what;
        // whole carries its own error, TooLarge past the limit, while the combined call itself
        // still succeeds.
        EXPECT_EQ(both->whole.error(), all.error()) << c.what;
        EXPECT_EQ(count.opens, 1) << c.what;
        if (all.ok()) {
            EXPECT_EQ(*both->whole, *all) << c.what;
            EXPECT_EQ(count.bytes, c.length) << c.what;
        } else {
            EXPECT_EQ(count.bytes, area->bytes.size()) << c.what;
        }
    }
    EXPECT_EQ(ReadHeaderAndWhole(dir / "missing", at512, 0x150).error(), Error::OpenFailed);
}

TEST(WorkMemory, IsZeroedAndWritable) {
    // The sizes run from one byte and one page up to 5 MiB, and the last byte is written to show
    // that the full size is usable.
    for (const std::size_t size : {std::size_t{1}, std::size_t{4096}, std::size_t{5} << 20}) {
        WorkMemory memory(size);
        auto* bytes = static_cast<std::uint8_t*>(memory.data());
        ASSERT_NE(bytes, nullptr);
        EXPECT_TRUE(std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0; }));
        std::memset(bytes, 0xA5, size);
        EXPECT_EQ(bytes[size - 1], 0xA5);
    }
}

}  // namespace
}  // namespace tarvik::core
