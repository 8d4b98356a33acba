/*
 * Exercises the file-writing core on real temporary directories. ReplaceFile writes new content to
 * a temporary file, unnamed or named, and renames it over the target. RewriteFile and EditInPlace
 * change an existing file in place and put it back when a write fails. FileUndo saves a range and
 * the length for a later restore, and the read helpers report lengths and blocks. Failures are
 * injected through test_seam before a call and cleared with test_seam::Reset() straight after it,
 * so an armed seam never reaches a later case. Checks cover bytes, mode, owner, inode and the
 * directory listing, where any leftover temporary file would show.
 */
#include "core/file_write.h"
#include "core/file_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "file_state.h"
#include "support/crash.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::core {
namespace {

using test::Bytes;

// Each byte is i * 13 + seed cut to 8 bits, so seed 1 starts 1, 14, 27. Two seeds one apart differ
// at every index, which is what the in-place tests rely on when they say every byte differs.
Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 13 + seed);
    }
    return bytes;
}

// Gives names in directory order, unsorted; comparisons against a single name do not care, and the
// crash test sorts before indexing.
std::vector<std::string> Names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// The result of ::stat is not checked; on failure the zeroed struct comes back, so a missing file
// shows as zero inode, owner and mode.
struct stat StatOf(const std::filesystem::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

// Both ways of writing the new file: unnamed where the file system allows
// it (as here), and the named temporary file of file systems that do not.
constexpr bool kNamedTemporary[] = {false, true};

TEST(ReplaceFile, ReplacesContentAndKeepsPermissionsAndOwner) {
    for (const bool named : kNamedTemporary) {
        SCOPED_TRACE(named ? "named temporary file" : "unnamed file");
        test::TempDir dir;
        const auto path = dir / "a.gb";
        test::WriteFile(path, Pattern(1000, 1));
        ::chmod(path.c_str(), 0751);
        // Only root may chown to another owner; otherwise the owner checks compare the runner's
        // own ids before and after.
        const bool root = ::geteuid() == 0;
        if (root) {
            ASSERT_EQ(::chown(path.c_str(), 4243, 4244), 0);
        }
        const auto before = StatOf(path);
        // 700000 bytes against the original 1000, so the file must grow well past its old length.
        const Bytes content = Pattern(700000, 2);
        test_seam::ForceNamedTemporary(named);
        const Error error = ReplaceFile(path, content);
        // Reset runs before the first ASSERT, since a failed ASSERT returns from the test and
        // would leave the forced path set for later tests.
        test_seam::Reset();
        ASSERT_EQ(error, Error::None);
        EXPECT_EQ(test::ReadFile(path), content);
        EXPECT_EQ(test::ModeOf(path), 0751u);
        EXPECT_EQ(StatOf(path).st_uid, before.st_uid);
        EXPECT_EQ(StatOf(path).st_gid, before.st_gid);
        // Only the target's own name remains, so neither the named nor the unnamed method leaves a
        // temporary file beside it.
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.gb"});
    }
}

TEST(ReplaceFile, FollowsASymbolicLink) {
    test::TempDir dir;
    test::WriteFile(dir / "real.gb", Pattern(100, 1));
    std::filesystem::create_symlink("real.gb", dir / "link.gb");
    const Bytes content = Pattern(50, 9);
    ASSERT_EQ(ReplaceFile(dir / "link.gb", content), Error::None);
    // The link must still be a link and the content must land in real.gb, so it is the target of
    // the link that is replaced, not the link.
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
    for (const bool named : kNamedTemporary) {
        SCOPED_TRACE(named ? "named temporary file" : "unnamed file");
        // Each case gets a fresh directory and a 300000-byte original with mode 0640. The new
        // content of 2u << 20, that is 2,097,152 bytes, needs more than the three writes one case
        // lets through. The rename case passes -1 writes and expects ReplaceFailed, so its copy
        // must finish and only the rename may fail.
        for (const auto& c : cases) {
            test::TempDir dir;
            const auto path = dir / "a.gb";
            const Bytes original = Pattern(300000, 3);
            test::WriteFile(path, original);
            ::chmod(path.c_str(), 0640);
            test_seam::ForceNamedTemporary(named);
            test_seam::FailWritesAfter(c.writesBeforeFailure);
            test_seam::FailReplace(c.failRename);
            const Error error = ReplaceFile(path, Pattern(2u << 20, 4));
            test_seam::Reset();
            EXPECT_EQ(error, c.error) << c.what;
            EXPECT_EQ(test::ReadFile(path), original) << c.what;
            EXPECT_EQ(test::ModeOf(path), 0640u) << c.what;
            // On every failure, with either method, the original bytes and mode stay and no
            // temporary name is left.
            EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.gb"}) << c.what;
        }
    }
}

// ---- a crash in the middle ----------------------------------------------------

TEST(Crash, BeforeTheNewContentIsNamedLeavesOnlyTheOriginal) {
    const Bytes original = Pattern(300000, 3);
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> write;
    } cases[] = {
        {"ReplaceFile",
         [](const auto& dir) { (void)ReplaceFile(dir / "a.gb", Pattern(500000, 4)); }},
        {"RewriteFile",
         [](const auto& dir) { (void)RewriteFile(dir / "a.gb", Pattern(200000, 5)); }},
        {"CreateNewFile",
         [](const auto& dir) { (void)CreateNewFile(dir / "b.gb", Pattern(9, 6)); }},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        // GTEST_SKIP returns from the whole test, so on such a file system the named-temporary
        // check below is skipped too.
        if (!test::MakesUnnamedFiles(dir.path())) {
            GTEST_SKIP() << "this file system makes no unnamed files";
        }
        const auto path = dir / "a.gb";
        test::WriteFile(path, original);
        ::chmod(path.c_str(), 0640);
        // The write must be stopped before its new content gets a name. The three cases are a
        // replace, a rewrite and a new file b.gb, and in each the directory must still hold only
        // a.gb with its original bytes and mode.
        ASSERT_TRUE(test::KilledBeforeNaming([&] { c.write(dir.path()); })) << c.what;
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.gb"}) << c.what;
        EXPECT_EQ(test::ReadFile(path), original) << c.what;
        EXPECT_EQ(test::ModeOf(path), 0640u) << c.what;
    }
    // A file system without unnamed files keeps the named temporary file: a
    // crash leaves it, and only it, beside the intact original.
    test::TempDir dir;
    const auto path = dir / "a.gb";
    test::WriteFile(path, original);
    ASSERT_TRUE(test::KilledBeforeNaming([&] {
        test_seam::ForceNamedTemporary(true);
        (void)ReplaceFile(path, Pattern(500000, 4));
    }));
    auto names = Names(dir.path());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    // rfind with position 0 is a starts-with test. After sorting, the leftover comes first because
    // '.' sorts before 'a', so names[0] is the temporary file and names[1] the original.
    EXPECT_EQ(names[0].rfind(".a.gb.tarvik-", 0), 0u) << names[0];
    EXPECT_EQ(test::ReadFile(path), original);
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
    // Asking for 20 bytes at 990 of a 1000-byte file returns the 10 that exist; starting at 5000
    // returns an empty result, not an error.
    EXPECT_EQ(*ReadAt(path, 990, 20), Bytes(bytes.begin() + 990, bytes.end()));
    EXPECT_TRUE(ReadAt(path, 5000, 20)->empty());
    EXPECT_EQ(*ReadAll(path), bytes);

    // Writing 2 bytes at 1010 grows the 1000-byte file to 1012.
    ASSERT_EQ(WriteAt(path, 1010, Pattern(2, 7)), Error::None);
    Bytes expected = bytes;
    expected.resize(1010, 0);  // the gap reads as zero
    const Bytes tail = Pattern(2, 7);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(test::ReadFile(path), expected);

    std::vector<std::pair<std::uint64_t, std::size_t>> blocks;
    // The file is now 1012 bytes, so reading from 12 in blocks of 400 gives 12..411, 412..811 and
    // a last short block of 200 at 812; the third callback argument is not used.
    ASSERT_EQ(ReadBlocks(path, 12, 400,
                         [&](std::uint64_t at, std::span<const std::uint8_t> block, std::uint64_t) {
                             blocks.emplace_back(at, block.size());
                             return true;
                         }),
              Error::None);
    EXPECT_EQ(blocks, (std::vector<std::pair<std::uint64_t, std::size_t>>{
                          {12, 400}, {412, 400}, {812, 200}}));
    blocks.clear();
    // A callback returning false stops the reading after the first block, and the stop still
    // counts as success.
    ASSERT_EQ(ReadBlocks(path, 0, 400,
                         [&](std::uint64_t at, std::span<const std::uint8_t> block, std::uint64_t) {
                             blocks.emplace_back(at, block.size());
                             return false;
                         }),
              Error::None);
    EXPECT_EQ(blocks.size(), 1u);
}

// ---- the rule, and writing in place ------------------------------------------

TEST(ChooseWriteMethod, ReplacesOnlyWhereTheNewFileIsTheSameFile) {
    // The three flags are the low three bits of the counter, so all eight combinations are tried
    // and only bits == 7, all three true, may replace.
    for (int bits = 0; bits < 8; ++bits) {
        FileStanding standing;
        standing.folderTakesNewFiles = (bits & 1) != 0;
        standing.onlyName = (bits & 2) != 0;
        standing.writerOwnsIt = (bits & 4) != 0;
        EXPECT_EQ(ChooseWriteMethod(standing),
                  bits == 7 ? WriteMethod::Replace : WriteMethod::InPlace)
            << bits;
    }
}

TEST(StandingOf, SeesLinksAndOwners) {
    test::TempDir dir;
    const auto path = dir / "a.gb";
    test::WriteFile(path, Pattern(100, 1));
    auto plain = StandingOf(path);
    ASSERT_TRUE(plain.ok());
    EXPECT_TRUE(plain->folderTakesNewFiles);
    EXPECT_TRUE(plain->onlyName);
    EXPECT_TRUE(plain->writerOwnsIt);

    std::filesystem::create_hard_link(path, dir / "b.gb");
    // A hard link raises the link count, so the original is no longer the only name.
    EXPECT_FALSE(StandingOf(path)->onlyName);
    std::filesystem::create_symlink("a.gb", dir / "link.gb");
    EXPECT_FALSE(StandingOf(dir / "link.gb")->onlyName);  // the link's target counts

    if (::geteuid() == 0) {
        // Giving the file to another uid needs root; without it this part is skipped.
        ASSERT_EQ(::chown(path.c_str(), 4243, 4243), 0);
        EXPECT_FALSE(StandingOf(path)->writerOwnsIt);
    }
    EXPECT_EQ(StandingOf(dir / "missing").error(), Error::OpenFailed);
    // /dev/null exists but is a character device, so it is refused as not a regular file rather
    // than failing to open.
    EXPECT_EQ(StandingOf("/dev/null").error(), Error::NotRegularFile);
}

// A file with a second name is rewritten in place: both names see the new
// bytes, and only the bytes that differ are written.
TEST(RewriteFile, InPlaceKeepsTheFileAndWritesOnlyWhatDiffers) {
    // The cases change three bytes, grow the file to 700000 with 0x20, drop the first 512 bytes so
    // every later byte shifts, and cut it to nothing.
    const Bytes original = Pattern(600000, 1);
    Bytes scattered = original;
    scattered[10] ^= 0xFF;
    scattered[300000] ^= 0xFF;
    scattered[599999] ^= 0xFF;
    Bytes longer = scattered;
    longer.resize(700000, 0x20);
    const Bytes shorter(original.begin() + 512, original.end());
    const struct {
        const char* what;
        Bytes content;
    } cases[] = {
        {"scattered bytes", scattered},
        {"longer", longer},
        {"shorter and shifted", shorter},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const auto path = dir / "a.gb";
        test::WriteFile(path, original);
        std::filesystem::create_hard_link(path, dir / "b.gb");
        ::chmod(path.c_str(), 0640);
        const auto before = StatOf(path);
        ASSERT_EQ(RewriteFile(path, c.content), Error::None) << c.what;
        EXPECT_EQ(test::ReadFile(path), c.content) << c.what;
        EXPECT_EQ(test::ReadFile(dir / "b.gb"), c.content) << c.what;
        // The inode is unchanged, so the file was written in place and not swapped for a new one,
        // which is also why b.gb sees the same bytes.
        EXPECT_EQ(StatOf(path).st_ino, before.st_ino) << c.what;
        EXPECT_EQ(test::ModeOf(path), 0640u) << c.what;
    }
    test::TempDir dir;
    const auto path = dir / "a.gb";
    test::WriteFile(path, original);
    std::filesystem::create_hard_link(path, dir / "b.gb");
    // Aging the file first lets WasWritten detect any write; rewriting the same content must leave
    // the time alone.
    test::AgeFile(path);
    ASSERT_EQ(RewriteFile(path, original), Error::None);
    EXPECT_FALSE(test::WasWritten(path)) << "the same content is not written again";
}

// Whatever write fails, the file is put back byte for byte; when even that
// fails, the caller learns it.
TEST(RewriteFile, InPlaceFailuresPutTheFileBack) {
    const Bytes original = Pattern(1u << 20, 3);
    const Bytes rewritten = Pattern((1u << 20) + 5000, 4);  // every byte differs, and longer
    const struct {
        const char* what;
        const Bytes* content;
        void (*arm)();
        Error error;
    } cases[] = {
        {"first chunk fails", &rewritten, [] { test_seam::FailOneWrite(0); }, Error::WriteFailed},
        {"third chunk fails", &rewritten, [] { test_seam::FailOneWrite(2); }, Error::WriteFailed},
        {"growth on a full disk", &rewritten, [] { test_seam::FillDisk(true); },
         Error::WriteFailed},
        {"putting back fails too", &rewritten, [] { test_seam::FailWritesAfter(2); },
         Error::RestoreFailed},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const auto path = dir / "a.gb";
        test::WriteFile(path, original);
        std::filesystem::create_hard_link(path, dir / "b.gb");
        // Each case arms its failure just before the call and resets right after. "putting back
        // fails too" lets two writes through and fails the following ones, so the restore fails as
        // well.
        c.arm();
        const Error error = RewriteFile(path, *c.content);
        test_seam::Reset();
        EXPECT_EQ(error, c.error) << c.what;
        // The content is defined only when the restore worked; after RestoreFailed the bytes are
        // not checked, only that no name was added.
        if (c.error == Error::WriteFailed) {
            EXPECT_EQ(test::ReadFile(path), original) << c.what;
        }
        EXPECT_EQ(Names(dir.path()).size(), 2u) << c.what;
    }
    // A shorter file loses its tail only when the rest is safely written.
    test::TempDir dir;
    const auto path = dir / "a.gb";
    Bytes changedHead = original;
    changedHead[0] ^= 0xFF;
    test::WriteFile(path, original);
    std::filesystem::create_hard_link(path, dir / "b.gb");
    // The new content is the first 1000 bytes with byte 0 changed. Failing that first write must
    // leave the full 1,048,576-byte original, so the length is not cut before the write.
    test_seam::FailOneWrite(0);
    EXPECT_EQ(RewriteFile(path, Bytes(changedHead.begin(), changedHead.begin() + 1000)),
              Error::WriteFailed);
    test_seam::Reset();
    EXPECT_EQ(test::ReadFile(path), original);
}

TEST(EditInPlace, AppendsAndCutsBackOnFailure) {
    test::TempDir dir;
    const auto path = dir / "a.gb";
    const Bytes original = Pattern(1000, 5);
    test::WriteFile(path, original);
    const Bytes tail(24, 0x20);
    const Bytes first = {0x99};
    // Pieces are an offset and bytes: 24 spaces appended at 1000 and one byte 0x99 at 0. The 1024
    // is the length after both, 1000 + 24.
    const Piece pieces[] = {{1000, tail}, {0, first}};

    // The file changed since its length was taken: nothing is written.
    test::AgeFile(path);
    // 999 is given as the current length while the file holds 1000, so the check fails with
    // ReadFailed before any write.
    EXPECT_EQ(EditInPlace(path, 999, pieces, 1024), Error::ReadFailed);
    EXPECT_FALSE(test::WasWritten(path));

    // The second piece fails after the first one lengthened the file.
    test_seam::FailOneWrite(1);
    EXPECT_EQ(EditInPlace(path, 1000, pieces, 1024), Error::WriteFailed);
    test_seam::Reset();
    // After the failure the file is back at 1000 bytes with its original content.
    EXPECT_EQ(test::ReadFile(path), original);

    // The same edit without a failure gives 0x99 at byte 0 and the 24 spaces at the end.
    ASSERT_EQ(EditInPlace(path, 1000, pieces, 1024), Error::None);
    Bytes expected = original;
    expected[0] = 0x99;
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(test::ReadFile(path), expected);
}

TEST(FileUndo, PutsBytesAndLengthBack) {
    test::TempDir dir;
    const auto path = dir / "a.gb";
    const Bytes original = Pattern(5000, 6);
    test::WriteFile(path, original);
    // Take saves bytes 100..199 and the length of 5000. Restore then undoes both a write inside
    // the range and one at 6000 that grew the file to 6010, so restoring also cuts the length
    // back.
    auto undo = FileUndo::Take(path, 100, 200);
    ASSERT_TRUE(undo.ok());
    EXPECT_EQ(undo->bytes(), Bytes(original.begin() + 100, original.begin() + 200));
    ASSERT_EQ(WriteAt(path, 150, Pattern(10, 7)), Error::None);
    ASSERT_EQ(WriteAt(path, 6000, Pattern(10, 8)), Error::None);
    ASSERT_EQ(undo->Restore(), Error::None);
    EXPECT_EQ(test::ReadFile(path), original);
    std::filesystem::remove(path);
    // With the file removed, Restore reports RestoreFailed.
    EXPECT_EQ(undo->Restore(), Error::RestoreFailed);
}

TEST(FileModule, PipesAndDevicesAreNotRegularFiles) {
    test::TempDir dir;
    const auto fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const Bytes some = Pattern(4, 0);
    // A FIFO and a character device are both refused by every entry point with NotRegularFile.
    for (const auto& path : {fifo, std::filesystem::path("/dev/null")}) {
        EXPECT_EQ(FileLength(path).error(), Error::NotRegularFile) << path;
        EXPECT_EQ(ReadAll(path).error(), Error::NotRegularFile) << path;
        EXPECT_EQ(WriteAt(path, 0, some), Error::NotRegularFile) << path;
        EXPECT_EQ(RewriteFile(path, some), Error::NotRegularFile) << path;
    }
}

}  // namespace
}  // namespace tarvik::core
