// Reading files: whole files viewed for reading, reads held to a limit, and
// large zeroed working memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "core/file_read.h"
#include "support/patch_builder.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::core {
namespace {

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
    EXPECT_EQ(FileView::Open(dir.path()).error(), Error::OpenFailed);
}

TEST(ReadAll, RefusesWhatIsTooLargeToHold) {
    test::TempDir dir;
    const auto path = dir / "a.gb";
    test::WriteFile(path, test::Noise(101, 9));
    EXPECT_EQ(ReadAll(path, 100).error(), Error::TooLarge);
    EXPECT_EQ(ReadAll(path, 101)->size(), 101u);
    std::filesystem::resize_file(path, kMaxHeldLength + 1);
    EXPECT_EQ(ReadAll(path).error(), Error::TooLarge);
}

TEST(WorkMemory, IsZeroedAndWritable) {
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
