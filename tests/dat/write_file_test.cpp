// Writing a whole file: created when new, replaced when different, left
// alone (not even opened for writing) when it already holds the content.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "dat/write_file.h"
#include "support/crash.h"
#include "support/temp_dir.h"

namespace tarvik::dat {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(WriteWholeFile, CreatesReplacesOrLeavesAlone) {
    TempDir dir;
    const auto path = dir / "out.dat";
    const mode_t mask = ::umask(022);
    auto created = WriteWholeFile(path, "one");
    ::umask(mask);
    ASSERT_TRUE(created.ok()) << created.error().text;
    EXPECT_TRUE(*created);
    EXPECT_EQ(Read(path), "one");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);

    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
    const auto stamp = fs::last_write_time(path);
    auto same = WriteWholeFile(path, "one");
    ASSERT_TRUE(same.ok());
    EXPECT_FALSE(*same);
    EXPECT_EQ(fs::last_write_time(path), stamp);

    auto replaced = WriteWholeFile(path, "two");
    ASSERT_TRUE(replaced.ok());
    EXPECT_TRUE(*replaced);
    EXPECT_EQ(Read(path), "two");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(WriteWholeFile, AFolderThatIsNotThereIsAProblem) {
    TempDir dir;
    auto written = WriteWholeFile(dir / "none" / "out.dat", "x");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().text.rfind("the file could not be created", 0), 0u);
}

TEST(WriteWholeFile, ADirectoryIsNotReplaced) {
    TempDir dir;
    fs::create_directory(dir / "out.dat");
    auto written = WriteWholeFile(dir / "out.dat", "x");
    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(fs::is_directory(dir / "out.dat"));
}

// Killed just before the new content is named, a write leaves the folder as
// it was: no new file, the old one untouched, and no temporary file.
TEST(WriteWholeFile, ACrashLeavesTheFolderAsItWas) {
    TempDir dir;
    if (!test::MakesUnnamedFiles(dir.path())) {
        GTEST_SKIP() << "this file system makes no unnamed files";
    }
    ASSERT_TRUE(test::KilledBeforeNaming([&] { (void)WriteWholeFile(dir / "new.dat", "new"); }));
    EXPECT_TRUE(fs::is_empty(dir.path()));

    std::ofstream(dir / "old.dat") << "old";
    ASSERT_TRUE(test::KilledBeforeNaming([&] { (void)WriteWholeFile(dir / "old.dat", "new"); }));
    EXPECT_EQ(Read(dir / "old.dat"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace tarvik::dat
