// The sample folder the build makes holds one image for each part of the
// main window's panel and each command, each as its name says. The folder is
// made afresh here by the build's own generator: the one in the build
// folder is there to be changed by whoever tries the commands on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "core/checksum.h"
#include "core/header.h"
#include "core/ips.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

#include <sys/wait.h>
#include <unistd.h>

namespace tarvik::test {
namespace {

namespace fs = std::filesystem;

// Runs the generator into a new temporary folder.
class SampleFolder {
  public:
    SampleFolder() {
        const std::string program = TARVIK_MAKE_SAMPLES;
        const std::string target = dir_.path().string();
        const pid_t pid = fork();
        if (pid == 0) {
            execl(program.c_str(), program.c_str(), target.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = -1;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            throw std::runtime_error("tarvik_make_samples failed");
        }
    }
    fs::path operator/(const std::string& name) const { return dir_ / name; }
    const fs::path& path() const { return dir_.path(); }

  private:
    TempDir dir_;
};

struct Sample {
    std::string name;
    bool valid;  // the boot logo is right
    std::uint32_t copierOffset;
    bool color;
    bool superGameBoy;
    bool checksumsRight;
};

TEST(Samples, EachImageIsWhatItsNameSays) {
    const SampleFolder samples;
    const Sample expected[] = {
        {"plain.gb", true, 0, false, false, true},
        {"color.gbc", true, 0, true, false, true},
        {"super-game-boy.gb", true, 0, false, true, true},
        {"copier-header.gb", true, 512, false, false, true},
        {"wrong-checksums.gb", true, 0, false, false, false},
        {"damaged-logo.gb", false, 0, false, false, true},
    };
    for (const Sample& s : expected) {
        SCOPED_TRACE(s.name);
        const auto info = core::ReadCartridgeInfo(samples / s.name);
        ASSERT_TRUE(info.ok());
        EXPECT_EQ(info->valid, s.valid);
        EXPECT_EQ(info->copierOffset, std::optional<std::uint32_t>(s.copierOffset));
        EXPECT_EQ(core::IsColorCartridge(info->cgbFlag), s.color);
        // The Super Game Boy functions need both the flag and the old licensee code 0x33.
        EXPECT_EQ(info->sgbFlag == 0x03 && info->oldLicensee == 0x33, s.superGameBoy);
        const auto sums = core::VerifyChecksums(samples / s.name, s.copierOffset);
        ASSERT_TRUE(sums.ok());
        EXPECT_EQ(sums->headerOk(), s.checksumsRight);
        EXPECT_EQ(sums->globalOk(), s.checksumsRight);
    }
}

TEST(Samples, ThePatchRetitlesThePlainImageAndKeepsItsChecksumsRight) {
    const SampleFolder samples;
    const auto patch = core::LoadIps(samples / "plain.ips");
    ASSERT_TRUE(patch.ok());
    core::Bytes image = ReadFile(samples / "plain.gb");
    const core::Bytes before = image;
    const auto changed = core::ApplyIps(patch->parsed, patch->bytes, image);
    ASSERT_TRUE(changed.ok());
    EXPECT_TRUE(*changed);
    EXPECT_EQ(image.size(), before.size());
    const core::CartridgeInfo info = core::DecodeCartridge(image, image.size());
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.gameName.substr(0, 12), "PATCHED GAME");
    core::Bytes repaired = image;
    const core::ChecksumState sums = core::RepairChecksumsInMemory(repaired);
    EXPECT_TRUE(sums.headerOk() && sums.globalOk());
}

TEST(Samples, TheFolderHoldsTheSamplesAndNothingElse) {
    const SampleFolder samples;
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(samples.path())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names,
              (std::set<std::string>{"plain.gb", "plain.ips", "color.gbc", "super-game-boy.gb",
                                     "copier-header.gb", "wrong-checksums.gb", "damaged-logo.gb"}));
}

}  // namespace
}  // namespace tarvik::test
