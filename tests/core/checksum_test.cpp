/*
 * Tests the checksums of a ROM image. HeaderChecksum works over 25 header bytes, and ByteSum and
 * GlobalChecksum work over the image. VerifyChecksums and RepairChecksums read a file at a given
 * image offset (512 behind a copier header, otherwise 0), compare the stored values with computed
 * ones, and rewrite only the stored bytes that differ. Files come from BuildRom. WasWritten, used
 * after AgeFile, shows whether a call wrote the file, and test_seam injects write failures.
 */
#include "core/checksum.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "core/file_write.h"
#include "file_state.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::core {
namespace {

using test::BuildRom;
using test::Bytes;
using test::RomSpec;

TEST(HeaderChecksum, IsTheNegatedSumOfTwentyFiveBytes) {
    Bytes header(25, 0);
    EXPECT_EQ(HeaderChecksum(header), 0xE7);  // all zero: n stays 25
    header[0] = 231;                          // 25 + 231 = 256: checksum 0
    EXPECT_EQ(HeaderChecksum(header), 0x00);
    header[0] = 230;
    EXPECT_EQ(HeaderChecksum(header), 0x01);
    // All 0xFF: 25 + 25 * 255 = 6400 = 25 * 256, so the checksum wraps to 0x00 again.
    std::fill(header.begin(), header.end(), 0xFF);
    EXPECT_EQ(HeaderChecksum(header), static_cast<std::uint8_t>(-(25 + 25 * 255)));
}

TEST(ByteSum, MatchesAPlainSumForEveryLengthAndAlignment) {
    // The bytes come from a fixed-seed linear congruential generator, taking the top byte of each
    // state, so the data repeats from run to run. The 64 spare bytes let the longest span start at
    // 15 and still end inside the buffer (15 + 4096 <= 4160).
    Bytes bytes(4096 + 64);
    std::uint32_t state = 7;
    for (auto& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    for (std::size_t start : {0u, 1u, 7u, 15u}) {
        for (std::size_t length : {0u, 1u, 63u, 64u, 65u, 127u, 1000u, 4096u}) {
            const ByteSpan span(bytes.data() + start, length);
            const std::uint64_t expected =
                std::accumulate(span.begin(), span.end(), std::uint64_t{0});
            // The reference is std::accumulate into 64 bits, and the start and length are streamed
            // to show which pair failed.
            EXPECT_EQ(ByteSum(span), expected) << start << "+" << length;
        }
    }
}

TEST(ByteSum, DoesNotOverflowPast32Bits) {
    // 17 MiB of 0xFF sums beyond 2^32; the 16-bit checksum must still be exact.
    const Bytes bytes(17u << 20, 0xFF);
    // 17 << 20 = 17825792 bytes times 255 is 4545576960, past 2^32 = 4294967296.
    EXPECT_EQ(ByteSum(bytes), std::uint64_t{17u << 20} * 255u);
    Bytes image = bytes;
    // The expected value drops two 0xFF bytes, so GlobalChecksum leaves the two stored global
    // checksum bytes out of its sum and keeps the low 16 bits.
    EXPECT_EQ(GlobalChecksum(image),
              static_cast<std::uint16_t>(((std::uint64_t{17u << 20} - 2) * 255u) & 0xFFFF));
}

// Each damage value is added, modulo 256, to a stored byte: the header checksum, or the low byte
// of the global checksum. headerOk and globalOk are the verdicts expected on the damaged file.
struct RepairCase {
    const char* what;
    bool copierHeader;
    int damageHeader;  // added to 0x14D
    int damageGlobal;  // added to 0x14F
    bool headerOk;
    bool globalOk;
};

class RepairTest : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairTest, WritesOnlyTheBytesThatDiffer) {
    const RepairCase& c = GetParam();
    test::TempDir dir;
    RomSpec spec;
    spec.imageSize = 262144 + 1024;  // more than two blocks, last one partial
    spec.copierHeader = c.copierHeader;
    const Bytes good = BuildRom(spec);
    const std::size_t base = c.copierHeader ? 512 : 0;
    Bytes file = good;
    // The cast back to uint8_t wraps the damage, so adding 3 to 0xFE stores 0x01.
    file[base + 0x14D] = static_cast<std::uint8_t>(file[base + 0x14D] + c.damageHeader);
    file[base + 0x14F] = static_cast<std::uint8_t>(file[base + 0x14F] + c.damageGlobal);
    const auto path = dir / "rom.gb";
    test::WriteFile(path, file);
    test::AgeFile(path);

    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    auto state = RepairChecksums(
        path, static_cast<std::uint32_t>(base),
        [&](std::uint64_t at, std::uint64_t total) { reports.emplace_back(at, total); });
    ASSERT_TRUE(state.ok());
    EXPECT_EQ(state->headerOk(), c.headerOk);
    EXPECT_EQ(state->globalOk(), c.globalOk);
    // The computed values must equal the good file's even when the stored ones were damaged. The
    // global checksum is stored high byte first, at 0x14E then 0x14F.
    EXPECT_EQ(state->computedHeader, good[base + 0x14D]);
    EXPECT_EQ(state->computedGlobal, good[base + 0x14E] << 8 | good[base + 0x14F]);
    EXPECT_EQ(test::ReadFile(path), good);
    // A write happens only when at least one checksum was wrong. An image that already verifies is
    // left untouched.
    EXPECT_EQ(test::WasWritten(path), !(c.headerOk && c.globalOk));

    // One report per block, at the 1-based file position of its first byte.
    ASSERT_EQ(reports.size(), (spec.imageSize + kSumBlockSize - 1) / kSumBlockSize);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        // at is 1-based and counts the copier header, so with base 512 the first report is 513.
        // total is the whole file length, header included.
        EXPECT_EQ(reports[i].first, base + i * kSumBlockSize + 1);
        EXPECT_EQ(reports[i].second, file.size());
    }

    auto again = VerifyChecksums(path, static_cast<std::uint32_t>(base));
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again->headerOk() && again->globalOk());
}

// Cases are named by index because gtest parameter names allow only letters, digits and
// underscores, and the descriptions contain spaces and commas.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepairTest,
    ::testing::Values(RepairCase{"both correct", false, 0, 0, true, true},
                      RepairCase{"global wrong", false, 0, 1, true, false},
                      // The global sum is taken over the repaired header byte:
                      // a stored global that matches the repaired header stays.
                      RepairCase{"header wrong", false, 3, 0, false, true},
                      RepairCase{"header wrong, global over the wrong header", false, 3, 3, false,
                                 false},
                      RepairCase{"both wrong behind copier header", true, 1, 5, false, false},
                      RepairCase{"correct behind copier header", true, 0, 0, true, true}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

// Nonzero bytes at both ends of the 512-byte copier header still verify at offset 512, so neither
// sum covers them.
TEST(Checksums, CopierHeaderBytesTakeNoPart) {
    test::TempDir dir;
    RomSpec spec;
    spec.copierHeader = true;
    Bytes file = BuildRom(spec);
    file[0] = 0x55;
    file[511] = 0xAA;
    test::WriteFile(dir / "a.gb", file);
    auto state = VerifyChecksums(dir / "a.gb", 512);
    ASSERT_TRUE(state.ok());
    EXPECT_TRUE(state->headerOk());
    EXPECT_TRUE(state->globalOk());
}

TEST(Checksums, OnlyTheGlobalBytesChangeWhenOnlyTheGlobalIsWrong) {
    test::TempDir dir;
    Bytes file = BuildRom({});
    const Bytes good = file;
    // Inverting both global bytes leaves the header intact. The loop then shows that the repair
    // changed no byte outside 0x14E and 0x14F.
    file[0x14E] ^= 0xFF;
    file[0x14F] ^= 0xFF;
    test::WriteFile(dir / "a.gb", file);
    ASSERT_TRUE(RepairChecksums(dir / "a.gb", 0).ok());
    const Bytes repaired = test::ReadFile(dir / "a.gb");
    for (std::size_t i = 0; i < good.size(); ++i) {
        if (i != 0x14E && i != 0x14F) {
            ASSERT_EQ(repaired[i], file[i]) << i;
        }
    }
    EXPECT_EQ(repaired, good);
}

TEST(Checksums, RepairIsIdempotent) {
    test::TempDir dir;
    Bytes file = BuildRom({});
    file[0x140] = 'Q';  // a renamed image: both checksums are stale
    test::WriteFile(dir / "a.gb", file);
    ASSERT_TRUE(RepairChecksums(dir / "a.gb", 0).ok());
    const Bytes once = test::ReadFile(dir / "a.gb");
    // Aging again before the second repair makes WasWritten reflect that call alone.
    test::AgeFile(dir / "a.gb");
    auto second = RepairChecksums(dir / "a.gb", 0);
    ASSERT_TRUE(second.ok());
    EXPECT_TRUE(second->headerOk() && second->globalOk());
    EXPECT_EQ(test::ReadFile(dir / "a.gb"), once);
    EXPECT_FALSE(test::WasWritten(dir / "a.gb"));
}

TEST(Checksums, FailuresLeaveTheFileAsItWas) {
    test::TempDir dir;
    EXPECT_EQ(VerifyChecksums(dir / "missing.gb", 0).error(), Error::OpenFailed);
    // A directory passed as the path fails at open, just like a missing file.
    EXPECT_EQ(RepairChecksums(dir.path(), 0).error(), Error::OpenFailed);

    Bytes file = BuildRom({});
    file[0x14D] ^= 1;
    test::WriteFile(dir / "a.gb", file);
    // The first write fails. The file must still hold its damaged header byte afterwards, so no
    // partial repair is left behind. Reset clears the fault for what follows.
    test_seam::FailWritesAfter(0);
    EXPECT_EQ(RepairChecksums(dir / "a.gb", 0).error(), Error::WriteFailed);
    test_seam::Reset();
    EXPECT_EQ(test::ReadFile(dir / "a.gb"), file);
}

}  // namespace
}  // namespace tarvik::core
