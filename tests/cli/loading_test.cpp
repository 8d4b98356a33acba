// The libraries that only some commands need are loaded by those commands,
// when they need them: the commands run once per image by scripts do not pay
// for them at start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "core/crc32.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace tarvik::test {
namespace {

struct LoadCase {
    std::vector<std::string> args;
    std::vector<std::string> loaded;  // of libexpat, libzip, libcrypto, libdivsufsort
};

// Whether the dynamic loader's account of the run (LD_DEBUG=files) shows it
// opening the library whose file name starts with `name`.
bool Opened(const std::string& loaderLog, const std::string& name) {
    return loaderLog.find("file=" + name + ".so") != std::string::npos;
}

TEST(CliLoading, EachLibraryIsOpenedOnlyByTheCommandsThatUseIt) {
    TempDir dir;
    WriteFile(dir / "a.gb", Rom());
    WriteFile(dir / "b.gb", Rom([](RomSpec& s) { s.title = "OTHER"; }));
    WriteFile(dir / "a.zip", BuildZip({{"a.gb", Rom()}}));
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", core::Crc32(Rom()));
    const std::string dat =
        "<?xml version=\"1.0\"?>\n<datafile><game name=\"A\"><rom name=\"a.gb\" "
        "size=\"32768\" crc=\"" +
        std::string(crc) + "\"/></game></datafile>\n";
    WriteFile(dir / "gb.dat", Bytes(dat.begin(), dat.end()));
    const std::vector<LoadCase> cases = {
        {{"--version"}, {}},
        {{"fix", "a.gb"}, {}},
        {{"info", "a.gb"}, {}},
        {{"scan", "."}, {}},
        {{"patch", "create", "--format", "ips", "a.gb", "b.gb", "-o", "p.ips"}, {}},
        {{"hash", "a.gb"}, {"libcrypto"}},
        {{"hash", "a.zip"}, {"libzip", "libcrypto"}},
        {{"dat", "check", "--dat", "gb.dat", "a.gb"}, {"libexpat", "libcrypto"}},
        {{"patch", "create", "--format", "bps", "a.gb", "b.gb", "-o", "p.bps"}, {"libdivsufsort"}},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCliBinary(dir.path(), c.args, "",
                                        [] { return setenv("LD_DEBUG", "files", 1) == 0; });
        std::string what;
        for (const auto& arg : c.args) {
            what += arg + " ";
        }
        EXPECT_EQ(run.status, 0) << what << run.err;
        for (const std::string library : {"libexpat", "libzip", "libcrypto", "libdivsufsort"}) {
            const bool expected =
                std::find(c.loaded.begin(), c.loaded.end(), library) != c.loaded.end();
            EXPECT_EQ(Opened(run.err, library), expected) << what << library;
        }
    }
    // What the loaded libraries computed is what they are there for.
    EXPECT_EQ(RunCliBinary(dir.path(), {"hash", "a.zip"}).out.find("a.zip/a.gb: size 32768 crc32 "),
              0u);
    const auto applied =
        RunCliBinary(dir.path(), {"patch", "apply", "-o", "c.gb", "p.bps", "a.gb"});
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(ReadFile(dir / "c.gb"), ReadFile(dir / "b.gb"));
}

}  // namespace
}  // namespace tarvik::test
