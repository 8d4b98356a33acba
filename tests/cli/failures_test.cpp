// Failures in the middle of a write, provoked through the core's test seam
// (tests run as root, so permissions stop nothing): the file must be exactly
// what it was, and the command must say so with status 2. Also --help and
// --version, whose texts are not golden.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "cli_harness.h"
#include "core/file_write.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;

struct SeamCase {
    std::string name;
    Bytes input;
    std::vector<std::string> args;  // the file is "game.gb", a patch "p.ips"
    std::function<void()> arm;
    std::string errHas;
};

std::ostream& operator<<(std::ostream& os, const SeamCase& c) {
    return os << c.name;
}

Bytes Stale() {
    Bytes b = Rom();
    b[0x134] = 'X';
    return b;
}

const std::vector<SeamCase>& SeamCases() {
    static const std::vector<SeamCase> cases = {
        {"fix_write_fails",
         Stale(),
         {"fix", "game.gb"},
         [] { core::test_seam::FailWritesAfter(0); },
         "game.gb: Unable to Repair Checksum"},
        {"rename_write_fails",
         Rom(),
         {"rename", "game.gb", "ABC"},
         [] { core::test_seam::FailWritesAfter(0); },
         "game.gb: Unable to rename internal ROM name"},
        {"header_add_replace_fails",
         Rom(),
         {"header", "add", "--pad", "game.gb"},
         [] { core::test_seam::FailReplace(true); },
         "game.gb: Unable to Add Header to ROM"},
        {"header_remove_replace_fails",
         Rom([](RomSpec& s) { s.copierHeader = true; }),
         {"header", "remove", "game.gb"},
         [] { core::test_seam::FailReplace(true); },
         "game.gb: Unable to Remove Header from ROM"},
        // Padding appends in place: its own write fails.
        {"pad_write_fails",
         Rom(),
         {"pad", "game.gb"},
         [] { core::test_seam::FailWritesAfter(0); },
         "game.gb: Unable to Pad Rom"},
        {"ips_replace_fails",
         Rom(),
         {"ips", "apply", "--fix-checksums", "p.ips", "game.gb"},
         [] { core::test_seam::FailReplace(true); },
         "game.gb: Unable to apply IPS Patch to ROM"},
        // The padding is written, then the checksum write fails: the padding
        // must go again.
        {"repair_undoes_padding",
         Stale(),
         {"repair", "--pad", "--fix-checksums", "game.gb"},
         [] { core::test_seam::FailWritesAfter(1); },
         "game.gb: Unable to Repair Checksum"},
    };
    return cases;
}

class CliWriteFailure : public ::testing::TestWithParam<SeamCase> {
  protected:
    void TearDown() override { core::test_seam::Reset(); }
};

TEST_P(CliWriteFailure, LeavesTheFileAsItWas) {
    const SeamCase& c = GetParam();
    TempDir tmp;
    WriteFile(tmp / "game.gb", c.input);
    const Bytes patch = {'P', 'A', 'T', 'C', 'H', 0, 2, 0, 0, 1, 0x77, 'E', 'O', 'F'};
    WriteFile(tmp / "p.ips", patch);
    c.arm();
    const auto run = RunCliInProcess(tmp.path(), c.args);
    core::test_seam::Reset();
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(tmp / "game.gb"), c.input);
    // No temporary file is left beside it.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"game.gb", "p.ips"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, CliWriteFailure, ::testing::ValuesIn(SeamCases()),
                         [](const ::testing::TestParamInfo<SeamCase>& p) { return p.param.name; });

// A pipe or a device where a file is expected is refused at once, by name,
// without waiting on it.
TEST(CliConventions, APipeOrADeviceIsNotARegularFile) {
    TempDir tmp;
    WriteFile(tmp / "game.gb", Rom());
    const Bytes patch = {'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'};
    WriteFile(tmp / "p.ips", patch);
    ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0644), 0);
    for (const std::string other : {"pipe", "/dev/null"}) {
        const std::vector<std::vector<std::string>> commands = {
            {"info", other},
            {"info", "--json", other},
            {"verify", other},
            {"fix", other},
            {"rename", other, "ABC"},
            {"header", "add", other},
            {"header", "remove", other},
            {"pad", other},
            {"repair", other},
            {"ips", "apply", "p.ips", other},
            {"ips", "apply", other, "game.gb"},
        };
        for (const auto& args : commands) {
            const auto run = RunCliInProcess(tmp.path(), args);
            const std::string what = args[0] + " " + args[1];
            EXPECT_EQ(run.status, 2) << what;
            EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << what << run.err;
            // The diagnostic names the image the command works on.
            const std::string image = args.back() == "game.gb" ? "game.gb" : other;
            EXPECT_EQ(run.err.rfind(image + ": ", 0), 0u) << what << ": " << run.err;
        }
    }
    EXPECT_EQ(ReadFile(tmp / "game.gb"), Rom());
}

TEST(CliConventions, VersionNamesTheProgramAndTheBuild) {
    TempDir tmp;
    for (const auto& run :
         {RunCliInProcess(tmp.path(), {"--version"}), RunCliBinary(tmp.path(), {"--version"})}) {
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("tarvik-cli 2.1 (build ", 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

TEST(CliConventions, HelpForTheProgramAndForEachCommand) {
    TempDir tmp;
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--help"}, "verify"},
        {{"-qh"}, "patch"},
        {{"fix", "--help"}, "--dry-run"},
        {{"dat", "check", "--help"}, "--dat"},
        {{"header", "add", "--help"}, "--pad"},
        {{"ips", "apply", "--help"}, "--fix-checksums"},
        {{"list", "--help"}, "--password-stdin"},
    };
    for (const auto& [args, has] : cases) {
        const auto run = RunCliInProcess(tmp.path(), args);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find(has), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace tarvik::test
