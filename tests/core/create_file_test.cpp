// Creating a file that must be new: all or nothing, never over an existing one.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_write.h"
#include "file_state.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::core {
namespace {

namespace fs = std::filesystem;

std::size_t EntriesIn(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
}

// Both ways of writing the new file: unnamed where the file system allows
// it (as here), and the named temporary file of file systems that do not.
constexpr bool kNamedTemporary[] = {false, true};

TEST(CreateNewFile, WritesTheContentWithTheUmasksPermissions) {
    for (const bool named : kNamedTemporary) {
        SCOPED_TRACE(named ? "named temporary file" : "unnamed file");
        test::TempDir dir;
        const Bytes content = {1, 2, 3, 0, 5};
        test_seam::ForceNamedTemporary(named);
        const mode_t old = ::umask(027);
        const Status status = CreateNewFile(dir / "new.bin", content);
        ::umask(old);
        ASSERT_EQ(status, Error::None);
        EXPECT_EQ(test::ReadFile(dir / "new.bin"), content);
        EXPECT_EQ(test::ModeOf(dir / "new.bin"), 0640u);
        EXPECT_EQ(EntriesIn(dir.path()), 1u);
        ASSERT_EQ(CreateNewFile(dir / "empty.bin", {}), Error::None);
        test_seam::Reset();
        EXPECT_TRUE(test::ReadFile(dir / "empty.bin").empty());
    }
}

TEST(CreateNewFile, NeverReplacesAndLeavesNothingBehindOnFailure) {
    for (const bool named : kNamedTemporary) {
        SCOPED_TRACE(named ? "named temporary file" : "unnamed file");
        test::TempDir dir;
        const Bytes old = {9, 9};
        test::WriteFile(dir / "taken.bin", old);
        fs::create_symlink(dir / "nowhere", dir / "dangling");
        auto arm = [named](void (*fault)()) {
            test_seam::Reset();
            test_seam::ForceNamedTemporary(named);
            fault();
        };
        arm([] {});
        EXPECT_EQ(CreateNewFile(dir / "taken.bin", Bytes{1}), Error::FileExists);
        EXPECT_EQ(CreateNewFile(dir / "dangling", Bytes{1}), Error::FileExists);
        EXPECT_EQ(test::ReadFile(dir / "taken.bin"), old);
        EXPECT_FALSE(fs::exists(dir / "nowhere"));
        EXPECT_EQ(CreateNewFile(dir / "missing-dir" / "x.bin", Bytes{1}), Error::OpenFailed);

        arm([] { test_seam::FailWritesAfter(0); });
        EXPECT_EQ(CreateNewFile(dir / "a.bin", Bytes(1000, 1)), Error::WriteFailed);
        arm([] { test_seam::FailReplace(true); });
        EXPECT_EQ(CreateNewFile(dir / "b.bin", Bytes(1000, 1)), Error::ReplaceFailed);
        test_seam::Reset();
        EXPECT_EQ(EntriesIn(dir.path()), 2u);  // taken.bin and the dangling link only
    }
}

// A name taken after the first look, while the content was being written, is
// still never replaced: the naming step itself refuses it.
TEST(CreateNewFile, ANameTakenMeanwhileIsNotReplaced) {
    for (const bool named : kNamedTemporary) {
        SCOPED_TRACE(named ? "named temporary file" : "unnamed file");
        test::TempDir dir;
        static fs::path target;
        target = dir / "new.bin";
        test_seam::ForceNamedTemporary(named);
        test_seam::BeforeNaming([] { fs::create_symlink("nowhere", target); });
        const Status status = CreateNewFile(target, Bytes(100, 7));
        test_seam::Reset();
        EXPECT_EQ(status, Error::FileExists);
        EXPECT_TRUE(fs::is_symlink(target));
        EXPECT_EQ(EntriesIn(dir.path()), 1u);
    }
}

}  // namespace
}  // namespace tarvik::core
