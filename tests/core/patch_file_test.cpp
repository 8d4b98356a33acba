// A patch file applied to an image file: the step that failed and the values
// a front end names, the image as it was after every failure, and the image
// behind a copier header patched with its header kept.
#include "core/patch_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/crc32.h"
#include "core/file_write.h"
#include "file_state.h"
#include "support/patch_builder.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::core {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// kHacked changes one byte of kGame at 0x4000 and grows it by 1000 bytes of 0x5A, so the patch
// both edits and lengthens the image.
const Bytes kGame = test::Rom();
const Bytes kHacked = [] {
    Bytes b = kGame;
    b[0x4000] = 'H';
    b.resize(b.size() + 1000, 0x5A);
    return b;
}();
// Another fill seed gives the wrong image for the source-checksum case, which expects it to pass
// the size check.
const Bytes kOther = test::Rom([](test::RomSpec& s) { s.fillSeed = 9; });

Bytes WithCopier(const Bytes& image) {
    // 512 zero bytes ahead of the image, the copier header that ApplyPatchFile detects, skips and
    // keeps.
    Bytes b(512 + image.size(), 0);
    std::copy(image.begin(), image.end(), b.begin() + 512);
    return b;
}

struct Files {
    // dir is declared first so that it exists before image and patch are built from it.
    TempDir dir;
    fs::path image = dir / "game.gb";
    fs::path patch = dir / "fix.bps";
    Files(const Bytes& imageBytes, const Bytes& patchBytes) {
        WriteFile(image, imageBytes);
        WriteFile(patch, patchBytes);
        // The image is aged after writing; test::WasWritten is checked on it later.
        test::AgeFile(image);
    }
};

TEST(ApplyPatchFile, WritesTheResultAndKeepsACopierHeader) {
    const Bytes patches[] = {CreateBps(kGame, kHacked).value(), test::MakeUps(kGame, kHacked)};
    for (const Bytes& patch : patches) {
        for (const bool copier : {false, true}) {
            Files run(copier ? WithCopier(kGame) : kGame, patch);
            auto done = ApplyPatchFile(run.patch, run.image, {});
            ASSERT_TRUE(done.ok()) << static_cast<int>(done.error().error);
            // copierOffset reports the 512 header bytes skipped, and the file read back shows the
            // header kept in front of the patched image.
            EXPECT_EQ(done->applied.copierOffset, copier ? 512u : 0u);
            EXPECT_EQ(ReadFile(run.image), copier ? WithCopier(kHacked) : kHacked);
            // The patch file itself is left as it was.
            EXPECT_EQ(ReadFile(run.patch), patch);
        }
    }
}

TEST(ApplyPatchFile, EachFailureNamesItsStepAndLeavesTheImage) {
    const Bytes bps = CreateBps(kGame, kHacked).value();
    // Flipping bit 0 of the last byte, the top byte of the little-endian stored CRC32, makes the
    // stored value the computed one XOR 0x01000000. The first size - 4 bytes are unchanged, so the
    // computed value is that of the good patch.
    Bytes damaged = bps;
    damaged[damaged.size() - 1] ^= 1;  // the patch's own CRC32
    // One action that writes the whole result from the patch's own bytes: a
    // patch cut anywhere in them ends inside that action.
    const Bytes whole = test::PatchWriter("BPS1")
                            .Number(kGame.size())
                            .Number(kHacked.size())
                            .Number(0)
                            .Action(1, kHacked.size())
                            .Raw(kHacked)
                            .Finish(kGame, kHacked);
    // Cut at half, the patch ends inside the literal bytes of its one action, so parsing fails as
    // truncated.
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    // 1024 bytes short of kGame, not the 512 a copier header would explain, so the size is simply
    // wrong.
    const Bytes shorter(kGame.begin(), kGame.end() - 1024);
    const struct {
        const char* name;
        Bytes image;
        Bytes patch;
        PatchStep step;
        Error error;
        std::uint32_t expected;
        std::uint32_t actual;
    } cases[] = {
        {"another image", kOther, bps, PatchStep::Apply, Error::PatchWrongSourceChecksum,
         Crc32(kGame), Crc32(kOther)},
        {"another size", shorter, bps, PatchStep::Apply, Error::PatchWrongSourceSize, 0, 0},
        {"damaged patch", kGame, damaged, PatchStep::Apply, Error::PatchWrongPatchChecksum,
         Crc32(ByteSpan(damaged).first(damaged.size() - 4)) ^ 0x01000000u,
         Crc32(ByteSpan(damaged).first(damaged.size() - 4))},
        {"cut short", kGame, cut, PatchStep::ParsePatch, Error::PatchTruncated, 0, 0},
        {"no patch", kGame, Bytes(40, 'x'), PatchStep::ParsePatch, Error::PatchUnknownFormat, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Files run(c.image, c.patch);
        auto done = ApplyPatchFile(run.patch, run.image, {});
        ASSERT_FALSE(done.ok());
        const PatchFailure& f = done.error();
        EXPECT_EQ(f.step, c.step);
        EXPECT_EQ(f.error, c.error);
        // Rows with equal expected and actual, 0 and 0, carry no values to check; only the
        // checksum refusals do.
        if (c.expected != c.actual) {
            EXPECT_EQ(f.mismatch.expected, c.expected);
            EXPECT_EQ(f.mismatch.actual, c.actual);
        }
        // A failure while applying comes after parsing, so the summary, the image size and the
        // format must be filled in; parse failures are not checked for them.
        if (c.step == PatchStep::Apply) {
            ASSERT_TRUE(f.summary.has_value());
            EXPECT_EQ(f.imageSize, c.image.size());
            EXPECT_EQ(f.format, PatchFormat::Bps);
        }
        EXPECT_EQ(ReadFile(run.image), c.image);
        // Not only the bytes but the file itself must be untouched.
        EXPECT_FALSE(test::WasWritten(run.image));
    }
}

TEST(ApplyPatchFile, APatchOfAnotherFormatThanAskedIsRefusedUnparsed) {
    Files run(kGame, test::MakeUps(kGame, kHacked));
    // Asked for BPS but given UPS: refused before parsing as an unknown format, while format still
    // names the UPS that was found.
    auto done = ApplyPatchFile(run.patch, run.image, {}, PatchFormat::Bps);
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().step, PatchStep::ParsePatch);
    EXPECT_EQ(done.error().error, Error::PatchUnknownFormat);
    EXPECT_EQ(done.error().format, PatchFormat::Ups);
    EXPECT_EQ(ReadFile(run.image), kGame);
    EXPECT_TRUE(ApplyPatchFile(run.patch, run.image, {}, PatchFormat::Ups).ok());
    EXPECT_EQ(ReadFile(run.image), kHacked);
}

TEST(ApplyPatchFile, AFailedWriteLeavesTheImage) {
    Files run(kGame, CreateBps(kGame, kHacked).value());
    // Writes fail from the first one and the replace fails too, so no path to the image can
    // succeed.
    test_seam::FailWritesAfter(0);
    test_seam::FailReplace(true);
    auto done = ApplyPatchFile(run.patch, run.image, {});
    // Reset comes before the assertions, since a failing ASSERT returns early and would leave the
    // seams set for later tests.
    test_seam::Reset();
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().step, PatchStep::Write);
    EXPECT_EQ(done.error().format, PatchFormat::Bps);
    EXPECT_EQ(ReadFile(run.image), kGame);
}

TEST(ApplyPatchFile, MissingFilesAndLimits) {
    TempDir dir;
    WriteFile(dir / "game.gb", kGame);
    WriteFile(dir / "fix.bps", CreateBps(kGame, kHacked).value());
    // The patch is read first, so with it missing the failure is at ReadPatch.
    auto noPatch = ApplyPatchFile(dir / "none.bps", dir / "game.gb", {});
    ASSERT_FALSE(noPatch.ok());
    EXPECT_EQ(noPatch.error().step, PatchStep::ReadPatch);
    EXPECT_EQ(noPatch.error().error, Error::OpenFailed);
    // With the patch already read and detected, a missing image still reports the format and the
    // image size limit.
    auto noImage = ApplyPatchFile(dir / "fix.bps", dir / "none.gb", {});
    ASSERT_FALSE(noImage.ok());
    EXPECT_EQ(noImage.error().step, PatchStep::ReadImage);
    EXPECT_EQ(noImage.error().limit, kPatchImageLimit);
    EXPECT_EQ(noImage.error().format, PatchFormat::Bps);
}

}  // namespace
}  // namespace tarvik::core
