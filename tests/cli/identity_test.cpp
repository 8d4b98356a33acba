// Writes keep the file what it is: its other names (hard links), its owner,
// and its place in a folder where the writer may not create files. A full
// file system or a failed write in the middle of a command leaves the file as
// it was and prints no result line; `ips apply` reads the image once, and a
// file too large to hold is refused before memory is taken for it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli_harness.h"
#include "cli_inputs.h"
#include "core/file_read.h"
#include "core/file_write.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;

// Users of the tests that run as someone else; no account needs to exist.
constexpr unsigned kWriter = 4242;
// Differs from kWriter, so AnotherUsersFileKeepsItsOwner can tell a file still owned by kOwner
// from one recreated by the process running as kWriter, which would then belong to kWriter.
constexpr unsigned kOwner = 4243;

// Built once and shared. The other constants and every expected result derive from it, and each
// comparison is byte for byte against them.
const Bytes kGame = Rom();
// The same image with one byte at 0x134 replaced by 'X'. The cases that must end with a checksum
// repair start from it or produce it, and name.ips makes exactly this change.
const Bytes kStale = Set(kGame, 0x134, {'X'});
// The result expected from `pad`: kGame followed by 32768 bytes of 0x20. With kGame at 32768
// bytes, the padded image is 65536 bytes long.
const Bytes kPadded = Concat(kGame, Filled(32768, 0x20));

// One command that writes the image, with the bytes it starts from and the bytes both names of the
// file must hold afterwards.
struct WriteCase {
    // Copies each buffer once into a shared constant, so later copies of the case share the
    // buffers instead of copying them again.
    WriteCase(std::string name_, const Bytes& input_, std::vector<std::string> args_,
              const Bytes& expected_)
        : name(std::move(name_)),
          inputBytes(std::make_shared<const Bytes>(input_)),
          args(std::move(args_)),
          expectedBytes(std::make_shared<const Bytes>(expected_)) {}
    // Never null, because the constructor always allocates both buffers.
    const Bytes& input() const { return *inputBytes; }
    const Bytes& expected() const { return *expectedBytes; }

    // Used as the test name suffix by the instantiation below, so it may hold only letters, digits
    // and underscores.
    std::string name;
    // Shared: the test framework copies every case several times while it
    // registers them.
    std::shared_ptr<const Bytes> inputBytes;
    std::vector<std::string> args;  // the image is "game.gb"
    // Compared against every name the file has, including a hard link.
    std::shared_ptr<const Bytes> expectedBytes;
};

// Lets the test framework print a failing case by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const WriteCase& c) {
    return os << c.name;
}

// Every command that writes an image, the rewriting ones first.
const std::vector<WriteCase>& WriteCases() {
    // A function-local static, built on the first call and kept for the whole run. ValuesIn copies
    // the cases out of it at registration.
    static const std::vector<WriteCase> cases = {
        {"pad", kGame, {"pad", "game.gb"}, kPadded},
        {"header_add_pad",
         kGame,
         {"header", "add", "--pad", "game.gb"},
         Concat(CopierHeader(0x00), kPadded)},
        {"header_remove",
         Rom([](RomSpec& s) { s.copierHeader = true; }),
         {"header", "remove", "game.gb"},
         kGame},
        {"ips_apply_grows",
         kGame,
         {"ips", "apply", "grow.ips", "game.gb"},
         Concat(Set(kGame, 0x200, {9}), {1, 2, 3})},
        {"ips_apply_fix_checksums",
         kGame,
         {"ips", "apply", "--fix-checksums", "name.ips", "game.gb"},
         Fixed(kStale)},
        {"repair_pad_fix",
         ZeroLogo(kStale, 0x104),
         {"repair", "--pad", "--fix-checksums", "game.gb"},
         Fixed(Concat(kStale, Filled(32768, 0x20)))},
        {"rename_fix_checksums",
         kGame,
         {"rename", "--fix-checksums", "game.gb", "ABC"},
         Rom([](RomSpec& s) { s.title = "ABC"; })},
        {"fix", kStale, {"fix", "game.gb"}, Fixed(kStale)},
    };
    // Returned by reference: the vector lives until the program ends.
    return cases;
}

// The image and both patches in `dir`, readable by everyone.
void WriteInputs(const fs::path& dir, const Bytes& image) {
    // Overwrites any earlier image of the same name, so a test may call this again with different
    // bytes.
    WriteFile(dir / "game.gb", image);
    // Two records: 9 at 0x200, and 1, 2, 3 at 0x8000. kGame ends at 0x8000, so the second record
    // appends three bytes, which gives the ips_apply_grows expectation.
    WriteFile(dir / "grow.ips", Patch().Data(0x200, {9}).Data(0x8000, {1, 2, 3}).Eof().bytes());
    // Patches 0x134 to 'X', so applying it to kGame yields kStale, and with --fix-checksums yields
    // Fixed(kStale).
    WriteFile(dir / "name.ips", Patch().Data(0x134, {'X'}).Eof().bytes());
    // Mode 0644 lets a second user read the patches. Each test then sets the owner and mode of
    // game.gb itself.
    for (const char* name : {"game.gb", "grow.ips", "name.ips"}) {
        ::chmod((dir / name).c_str(), 0644);
    }
}

// A failed stat is recorded as a non-fatal expectation, and the value-initialised struct comes
// back, so the checks that follow fail instead of reading garbage.
struct stat StatOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Sorted so that comparisons do not depend on the order the directory is iterated in.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// chown and running the command as another uid need effective uid 0.
void SkipUnlessRoot() {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "acting as a second user needs root";
    }
}

// TearDown resets the core's seams after every test, so no fault setting carries over to the next
// case.
class CliWriteKeepsIdentity : public ::testing::TestWithParam<WriteCase> {
  protected:
    void TearDown() override { core::test_seam::Reset(); }
};

// The write must go through the existing inode. If the command wrote a new file and renamed it
// over game.gb, game.gb would get a new inode and other.gb would keep the old bytes.
TEST_P(CliWriteKeepsIdentity, AHardLinkSeesTheNewBytes) {
    const WriteCase& c = GetParam();
    TempDir tmp;
    WriteInputs(tmp.path(), c.input());
    // The link is made before stat, so before.st_ino is the inode both names share.
    fs::create_hard_link(tmp / "game.gb", tmp / "other.gb");
    const auto before = StatOf(tmp / "game.gb");

    const auto run = RunCliInProcess(tmp.path(), c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(tmp / "game.gb"), c.expected());
    EXPECT_EQ(ReadFile(tmp / "other.gb"), c.expected());
    const auto after = StatOf(tmp / "game.gb");
    EXPECT_EQ(after.st_ino, before.st_ino);
    // Still two names: no name was unlinked or replaced.
    EXPECT_EQ(after.st_nlink, 2u);
    // No temporary file is left next to the image.
    EXPECT_EQ(Names(tmp.path()),
              (std::vector<std::string>{"game.gb", "grow.ips", "name.ips", "other.gb"}));
}

// kWriter may write game.gb but may not create entries in the folder, so any command that needs a
// temporary file beside the image fails here.
TEST_P(CliWriteKeepsIdentity, WorksInAFolderTheWriterCannotAddTo) {
    SkipUnlessRoot();
    const WriteCase& c = GetParam();
    TempDir tmp;
    ::chmod(tmp.path().c_str(), 0755);
    const fs::path dir = tmp / "ro";
    fs::create_directory(dir);
    ::chmod(dir.c_str(), 0555);
    WriteInputs(dir, c.input());
    // The image belongs to the writer, so only the folder's mode stands in the way.
    ASSERT_EQ(::chown((dir / "game.gb").c_str(), kWriter, kWriter), 0);

    const auto run = RunCliInChild(dir, c.args, AsUser(kWriter, kWriter));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(dir / "game.gb"), c.expected());
    // Still kWriter: a file recreated by the same user would also pass this check, so the byte and
    // mode checks in the other tests carry the rest.
    EXPECT_EQ(StatOf(dir / "game.gb").st_uid, kWriter);
}

// The folder (0777) and the file (0666) both let kWriter replace the image. The owner, group, mode
// and inode must still come out as they were.
TEST_P(CliWriteKeepsIdentity, AnotherUsersFileKeepsItsOwner) {
    SkipUnlessRoot();
    const WriteCase& c = GetParam();
    TempDir tmp;
    ::chmod(tmp.path().c_str(), 0777);
    WriteInputs(tmp.path(), c.input());
    const auto image = tmp / "game.gb";
    ASSERT_EQ(::chown(image.c_str(), kOwner, kOwner), 0);
    ::chmod(image.c_str(), 0666);
    const auto before = StatOf(image);

    const auto run = RunCliInChild(tmp.path(), c.args, AsUser(kWriter, kWriter));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(image), c.expected());
    const auto after = StatOf(image);
    EXPECT_EQ(after.st_uid, kOwner);
    EXPECT_EQ(after.st_gid, kOwner);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// Each command appears under its case name, for example
// Commands/CliWriteKeepsIdentity.AHardLinkSeesTheNewBytes/pad.
INSTANTIATE_TEST_SUITE_P(Commands, CliWriteKeepsIdentity, ::testing::ValuesIn(WriteCases()),
                         [](const ::testing::TestParamInfo<WriteCase>& p) { return p.param.name; });

// ---- failures ----------------------------------------------------------------

struct FailureCase {
    std::string name;
    Bytes input;
    std::vector<std::string> args;
    bool hardLink;  // a second name makes the write an in-place one
    // A plain function pointer: the arming functions capture nothing.
    void (*arm)();
    // A substring the error output must contain, not its whole text.
    std::string errHas;
};

std::ostream& operator<<(std::ostream& os, const FailureCase& c) {
    return os << c.name;
}

// Makes the core behave as if the file system had no room left, until Reset.
void FullDisk() {
    core::test_seam::FillDisk(true);
}
// The logo is written, the padding appended, and the checksum write fails once.
void ThirdWriteFails() {
    // Writes are counted from zero, so 2 makes the third write fail, and only that write.
    core::test_seam::FailOneWrite(2);
}
// For `rename --fix-checksums`, write 0 is the title and write 1 the checksum, so the expected
// error is the checksum one.
void SecondWriteFails() {
    core::test_seam::FailOneWrite(1);
}

const std::vector<FailureCase>& FailureCases() {
    // Each full-disk case appears with and without a hard link. The linked variant forces an
    // in-place write, so what the command added must be taken back in place.
    static const std::vector<FailureCase> cases = {
        {"pad_full_disk", kGame, {"pad", "game.gb"}, false, FullDisk, "game.gb: Unable to Pad Rom"},
        {"pad_linked_full_disk",
         kGame,
         {"pad", "game.gb"},
         true,
         FullDisk,
         "game.gb: Unable to Pad Rom"},
        {"header_add_full_disk",
         kGame,
         {"header", "add", "--pad", "game.gb"},
         false,
         FullDisk,
         "game.gb: Unable to Add Header to ROM"},
        {"header_add_linked_full_disk",
         kGame,
         {"header", "add", "--pad", "game.gb"},
         true,
         FullDisk,
         "game.gb: Unable to Add Header to ROM"},
        {"ips_linked_full_disk",
         kGame,
         {"ips", "apply", "grow.ips", "game.gb"},
         true,
         FullDisk,
         "game.gb: Unable to apply IPS Patch to ROM"},
        // The logo fits inside the file; the padding does not.
        {"repair_full_disk",
         ZeroLogo(kStale, 0x104),
         {"repair", "--pad", "--fix-checksums", "game.gb"},
         false,
         FullDisk,
         "game.gb: Unable to Pad Rom"},
        {"repair_checksum_write_fails",
         ZeroLogo(kStale, 0x104),
         {"repair", "--pad", "--fix-checksums", "game.gb"},
         false,
         ThirdWriteFails,
         "game.gb: Unable to Repair Checksum"},
        {"rename_checksum_write_fails",
         kGame,
         {"rename", "--fix-checksums", "game.gb", "ABC"},
         false,
         SecondWriteFails,
         "game.gb: Unable to Repair Checksum"},
    };
    // Returned by reference to a static, like WriteCases.
    return cases;
}

// Resets the seams even when the test body stops early.
class CliWriteFailureUndone : public ::testing::TestWithParam<FailureCase> {
  protected:
    void TearDown() override { core::test_seam::Reset(); }
};

// A failed write must leave the bytes, the links and the directory listing as they were, and must
// produce no line on standard output.
TEST_P(CliWriteFailureUndone, NothingChangedAndNothingClaimed) {
    const FailureCase& c = GetParam();
    TempDir tmp;
    WriteInputs(tmp.path(), c.input);
    std::vector<std::string> names = {"game.gb", "grow.ips", "name.ips"};
    // The link gets the same treatment as in AHardLinkSeesTheNewBytes, so the failure path is
    // taken in place.
    if (c.hardLink) {
        fs::create_hard_link(tmp / "game.gb", tmp / "other.gb");
        names.emplace_back("other.gb");
    }
    // Armed only after the inputs and the link exist, so the setup's own writes are not affected.
    c.arm();
    const auto run = RunCliInProcess(tmp.path(), c.args);
    // Reset straight after the run, so the reads and directory listing below see the files without
    // the fault.
    core::test_seam::Reset();
    EXPECT_EQ(run.status, 2);
    // A result line would claim a change that was taken back.
    EXPECT_EQ(run.out, "") << "a result line for a write that was undone";
    EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("put back"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(tmp / "game.gb"), c.input);
    if (c.hardLink) {
        // The undo kept both names on one inode.
        EXPECT_EQ(StatOf(tmp / "other.gb").st_ino, StatOf(tmp / "game.gb").st_ino);
    }
    // Lists exactly the names made above: no temporary file is left behind.
    EXPECT_EQ(Names(tmp.path()), names);
}

// Each fault appears under its case name in the Faults instantiation.
INSTANTIATE_TEST_SUITE_P(Faults, CliWriteFailureUndone, ::testing::ValuesIn(FailureCases()),
                         [](const ::testing::TestParamInfo<FailureCase>& p) {
                             return p.param.name;
                         });

// ---- reading the image ---------------------------------------------------------

// `ips apply` opens the image once and reads each of its bytes once: the
// header is decoded from the same read that takes the whole image in.
TEST(CliReads, IpsApplyReadsTheImageOnce) {
    // The count covers only the command: WriteInputs and the extra write of game.gb happen before
    // counting starts.
    TempDir tmp;
    WriteInputs(tmp.path(), kGame);
    WriteFile(tmp / "game.gb", kGame);
    // Only reads of this path are counted, so reading grow.ips does not add to the totals.
    core::test_seam::CountReadsOf(tmp / "game.gb");
    const auto run = RunCliInProcess(tmp.path(), {"ips", "apply", "grow.ips", "game.gb"});
    // Taken before counting is stopped, in case stopping clears the counts.
    const auto count = core::test_seam::ReadsCounted();
    core::test_seam::StopCountingReads();
    ASSERT_EQ(run.status, 0) << run.err;
    // Proves the patch was applied, so the counts come from a full run.
    EXPECT_NE(ReadFile(tmp / "game.gb"), kGame);
    EXPECT_EQ(count.opens, 1);
    // Equal to the image size: no byte was read twice, for example once for the header and once
    // for the body.
    EXPECT_EQ(count.bytes, kGame.size());
}

// ---- files too large to hold ---------------------------------------------------

// A sparse image of `length` bytes with the boot logo, so that it counts as an image.
void WriteSparseImage(const fs::path& path, std::uint64_t length) {
    // Only the first 0x150 bytes hold data. The rest is added by resize_file and reads as zeros,
    // so a very long file costs little space.
    WriteFile(path, Bytes(kGame.begin(), kGame.begin() + 0x150));
    fs::resize_file(path, length);
}

TEST(CliLargeFiles, AnImageTooLargeToHoldIsRefusedBeforeReading) {
    TempDir tmp;
    WriteInputs(tmp.path(), kGame);
    // The limit named in the message below is 33554432 bytes, so the image is 33555456 bytes: 1024
    // over.
    const std::uint64_t length = core::kMaxHeldLength + 1024;
    WriteSparseImage(tmp / "huge.gb", length);
    // An unchanged modification time and length show the file was never opened for writing.
    const auto mtime = fs::last_write_time(tmp / "huge.gb");
    const auto run = RunCliInProcess(tmp.path(), {"ips", "apply", "grow.ips", "huge.gb"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // rfind with position 0 checks that the message starts with this text.
    EXPECT_EQ(run.err.rfind("huge.gb: Unable to apply IPS Patch to ROM: the file is longer than "
                            "33554432 bytes",
                            0),
              0u)
        << run.err;
    EXPECT_EQ(fs::file_size(tmp / "huge.gb"), length);
    EXPECT_EQ(fs::last_write_time(tmp / "huge.gb"), mtime);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ under AddressSanitizer. Clang reports it through __has_feature
// instead, which other compilers may not have, hence the nested checks.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// At 24 MiB (25165824 bytes) the image is under the 32 MiB length limit, so it passes the length
// check, and the failure must come from the allocation itself.
TEST(CliLargeFiles, RunningOutOfMemoryIsReportedForTheFile) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
    }
    TempDir tmp;
    WriteInputs(tmp.path(), kGame);
    WriteSparseImage(tmp / "big.gb", 24u << 20);
    const auto mtime = fs::last_write_time(tmp / "big.gb");
    // Run through the built program, so the address-space limit set by the lambda applies to the
    // command and not to the test process.
    const auto run = RunCliBinary(tmp.path(), {"ips", "apply", "grow.ips", "big.gb"}, "", [] {
        // 16 MiB (16777216 bytes) of address space, less than the 24 MiB image.
        const rlimit limit{16u << 20, 16u << 20};
        return ::setrlimit(RLIMIT_AS, &limit) == 0;
    });
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("big.gb: Unable to apply IPS Patch to ROM: ", 0), 0u) << run.err;
    EXPECT_EQ(fs::last_write_time(tmp / "big.gb"), mtime);
}

}  // namespace
}  // namespace tarvik::test
