// Renaming without replacing: by each method the file system may need, a
// free name is taken, a taken one never replaced, and a failed rename
// leaves the file where it was.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/rename_file.h"
#include "support/temp_dir.h"

namespace tarvik::core {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test_seam::RenameMethod;

// This replaces or creates the file with exactly the given bytes, in binary mode so that no
// newline is translated.
void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// This returns the whole file, or an empty string when it cannot be opened.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test runs once per RenameMethod. SetUp forces that method before the test, and TearDown
// resets the seam so that the forced method does not carry over into later tests.
class RenameNoReplaceTest : public ::testing::TestWithParam<RenameMethod> {
  protected:
    void SetUp() override { test_seam::ForceRenameMethod(GetParam()); }
    void TearDown() override { test_seam::ResetRenames(); }
    TempDir dir_;
};

TEST_P(RenameNoReplaceTest, TakesAFreeName) {
    Write(dir_ / "old.gb", "content");
    const auto outcome = RenameNoReplace(dir_ / "old.gb", dir_ / "new.gb");
    EXPECT_EQ(outcome.result, RenameResult::Renamed);
    EXPECT_FALSE(fs::exists(dir_ / "old.gb"));
    EXPECT_EQ(Read(dir_ / "new.gb"), "content");
}

TEST_P(RenameNoReplaceTest, NeverReplacesAFile) {
    Write(dir_ / "old.gb", "mine");
    Write(dir_ / "new.gb", "theirs");
    const auto outcome = RenameNoReplace(dir_ / "old.gb", dir_ / "new.gb");
    // TargetExists must leave both files with their own contents: neither is moved nor
    // overwritten.
    EXPECT_EQ(outcome.result, RenameResult::TargetExists);
    EXPECT_EQ(Read(dir_ / "old.gb"), "mine");
    EXPECT_EQ(Read(dir_ / "new.gb"), "theirs");
}

TEST_P(RenameNoReplaceTest, AFailureLeavesTheFileUnderItsOldName) {
    Write(dir_ / "old.gb", "content");
    // The destination folder does not exist, so the rename must fail with ENOENT whichever method
    // is in use.
    const auto outcome = RenameNoReplace(dir_ / "old.gb", dir_ / "missing-folder" / "new.gb");
    EXPECT_EQ(outcome.result, RenameResult::Failed);
    EXPECT_EQ(outcome.error, ENOENT);
    EXPECT_EQ(Read(dir_ / "old.gb"), "content");
    // Exactly one entry must remain. A method that links or claims a name first must not leave
    // that extra name behind when it fails.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

// Every TEST_P above is instantiated once for each of the three methods.
INSTANTIATE_TEST_SUITE_P(EveryMethod, RenameNoReplaceTest,
                         ::testing::Values(RenameMethod::Best, RenameMethod::LinkThenUnlink,
                                           RenameMethod::ClaimThenRename));

TEST(RenameNoReplace, AnInjectedFailureChangesNothing) {
    TempDir dir;
    Write(dir / "old.gb", "content");
    // The failure is armed before the call and reset straight after it, so the injected failure
    // cannot affect any other test.
    test_seam::FailRenamesAfter(0);
    const auto outcome = RenameNoReplace(dir / "old.gb", dir / "new.gb");
    test_seam::ResetRenames();
    EXPECT_EQ(outcome.result, RenameResult::Failed);
    EXPECT_EQ(Read(dir / "old.gb"), "content");
    EXPECT_FALSE(fs::exists(dir / "new.gb"));
}

}  // namespace
}  // namespace tarvik::core
