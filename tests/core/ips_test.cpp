/*
 * Tests IPS patching. IpsLooksComplete judges a file from its length and its first and last bytes,
 * and ParseIps checks the whole patch before anything is applied. ApplyIps writes the parsed
 * records into a buffer in order under an optional size limit, and ApplyIpsFile and LoadIps do the
 * same from files. Patches are built from the standard IPS pieces: the PATCH magic, records of a
 * 3-byte big-endian offset and a 2-byte size with its data, a size of 0 marking a run of one
 * repeated byte, and the EOF marker.
 */
#include "core/ips.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/file_read.h"
#include "core/file_write.h"
#include "file_state.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::core {
namespace {

// Patch bytes written as text with \x escapes.
template <std::size_t N>
Bytes P(const char (&text)[N]) {
    // N - 1 drops only the literal's closing zero, so \x00 bytes inside the text stay, where
    // strlen would cut them off.
    return Bytes(text, text + N - 1);
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) {
        for (std::uint8_t b : p) {  // not insert(): GCC 12 -O3 warns falsely on it
            out.push_back(b);
        }
    }
    return out;
}
Bytes DataRecord(std::uint32_t offset, Bytes data) {
    // The offset keeps its low 24 bits, big-endian, followed by the size as two bytes; sizes above
    // 65535 would lose their high bits.
    Bytes out = {static_cast<std::uint8_t>(offset >> 16), static_cast<std::uint8_t>(offset >> 8),
                 static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(data.size() >> 8),
                 static_cast<std::uint8_t>(data.size())};
    for (std::uint8_t b : data) {
        out.push_back(b);
    }
    return out;
}
Bytes RunRecord(std::uint32_t offset, std::uint16_t length, std::uint8_t value) {
    // Eight bytes: the offset, a zero size that marks a run, then the run length and the byte to
    // repeat.
    return {static_cast<std::uint8_t>(offset >> 16),
            static_cast<std::uint8_t>(offset >> 8),
            static_cast<std::uint8_t>(offset),
            0,
            0,
            static_cast<std::uint8_t>(length >> 8),
            static_cast<std::uint8_t>(length),
            value};
}
const Bytes kHead = P("PATCH");
const Bytes kEof = P("EOF");

TEST(IpsLooksComplete, JudgesTheLengthTheStartAndTheEnd) {
    const struct {
        const char* what;
        std::uint64_t length;
        Bytes head;
        Bytes tail;
        bool complete;
    } cases[] = {
        {"smallest patch", 14, P("PATCH"), P("EOF"), true},
        {"one byte short", 13, P("PATCH"), P("EOF"), false},
        {"head read past the magic", 200, P("PATCH\x01"), P("EOF"), true},
        {"wrong magic", 14, P("PATCX"), P("EOF"), false},
        {"head cut short", 14, P("PATC"), P("EOF"), false},
        {"no end marker", 14, P("PATCH"), P("EOX"), false},
        {"end marker cut short", 14, P("PATCH"), P("OF"), false},
        {"lower case", 14, P("patch"), P("eof"), false},
    };
    // 14 bytes is the smallest length accepted here, the size of the one-record patch used further
    // down. The head may run past the magic, and the magic and marker are case-sensitive.
    for (const auto& c : cases) {
        EXPECT_EQ(IpsLooksComplete(c.length, c.head, c.tail), c.complete) << c.what;
    }
}

TEST(ParseIps, ChecksTheWholePatchFirst) {
    const struct {
        const char* what;
        Bytes patch;
        Error error;
        std::size_t records;
    } cases[] = {
        {"empty", {}, Error::PatchBadMagic, 0},
        {"short magic", P("PATC"), Error::PatchBadMagic, 0},
        {"wrong magic",
         P("PATCX\x00\x00\x01\x00\x01\x41"
           "EOF"),
         Error::PatchBadMagic, 0},
        {"lower case", P("patchEOF"), Error::PatchBadMagic, 0},
        {"magic only", kHead, Error::PatchTruncated, 0},
        {"cut marker", P("PATCHEO"), Error::PatchTruncated, 0},
        {"no records", Cat({kHead, kEof}), Error::None, 0},
        {"cut size", P("PATCH\x00\x00\x01\x00"), Error::PatchTruncated, 0},
        {"cut data", P("PATCH\x00\x00\x01\x00\x02\x41"), Error::PatchTruncated, 0},
        {"cut run", P("PATCH\x00\x00\x01\x00\x00\x00\x04"), Error::PatchTruncated, 0},
        {"no marker", Cat({kHead, DataRecord(1, {1})}), Error::PatchTruncated, 0},
        {"two records", Cat({kHead, DataRecord(1, {1, 2}), RunRecord(9, 4, 7), kEof}), Error::None,
         2},
        {"bytes after the marker", Cat({kHead, DataRecord(1, {1}), kEof, P("junk")}), Error::None,
         1},
    };
    // A good record does not save a patch with the wrong magic, a patch cut anywhere is
    // PatchTruncated, and bytes after the EOF marker are ignored. The wrong-magic literal is split
    // before EOF because a \x escape would swallow the E as a further hex digit. error() is None
    // on success.
    for (const auto& c : cases) {
        auto parsed = ParseIps(c.patch);
        EXPECT_EQ(parsed.error(), c.error) << c.what;
        if (parsed) {
            EXPECT_EQ(parsed->records.size(), c.records) << c.what;
        }
    }
}

TEST(ApplyIps, WritesRecordsInOrder) {
    const Bytes image(64, 0xAA);
    // Applies the changes over a copy of the image resized to size, with any new bytes zero.
    auto with = [&image](std::initializer_list<std::pair<std::size_t, std::uint8_t>> changes,
                         std::size_t size = 64) {
        Bytes out = image;
        out.resize(size, 0);
        for (auto [at, value] : changes) {
            out[at] = value;
        }
        return out;
    };
    // The run of 0x100 at 0x20 ends at 0x11F, so the 64-byte image grows to 288 bytes, all of them
    // 0xFF from 0x20 on.
    Bytes run256(0x20 + 256, 0xAA);
    std::fill(run256.begin() + 0x20, run256.end(), 0xFF);

    const struct {
        const char* what;
        Bytes patch;
        Bytes expected;
    } cases[] = {
        {"one byte", Cat({kHead, DataRecord(0x10, {0x42}), kEof}), with({{0x10, 0x42}})},
        {"run of 256", Cat({kHead, RunRecord(0x20, 0x100, 0xFF), kEof}), run256},
        {"empty run writes nothing",
         Cat({kHead, RunRecord(0x08, 0, 0x11), RunRecord(0x1000, 0, 0x11), kEof}), image},
        {"past the end extends with zeros", Cat({kHead, DataRecord(70, {1, 2}), kEof}),
         with({{70, 1}, {71, 2}}, 72)},
        {"later record wins", Cat({kHead, DataRecord(5, {1, 2, 3}), DataRecord(6, {9}), kEof}),
         with({{5, 1}, {6, 9}, {7, 3}})},
        {"copier header not skipped", Cat({kHead, DataRecord(0, {0x80}), kEof}), with({{0, 0x80}})},
    };
    for (const auto& c : cases) {
        auto parsed = ParseIps(c.patch);
        ASSERT_TRUE(parsed.ok()) << c.what;
        Bytes target = image;
        ApplyIps(*parsed, c.patch, target);
        EXPECT_EQ(target, c.expected) << c.what;
        // resultLength predicts the final size from the records alone: 72 for the record at 70 and
        // 288 for the run. Empty runs, even at 0x1000, add nothing.
        EXPECT_EQ(parsed->resultLength(image.size()), c.expected.size()) << c.what;
    }
}

TEST(ApplyIpsFile, AppliesAndReportsProgressOverThePatch) {
    test::TempDir dir;
    const Bytes image = test::BuildRom({});
    const Bytes patch = Cat({kHead, DataRecord(0x200, {0x42}), kEof});  // 14 bytes
    test::WriteFile(dir / "a.gb", image);
    test::WriteFile(dir / "p.ips", patch);
    ::chmod((dir / "a.gb").c_str(), 0644);
    std::vector<std::uint64_t> consumed;
    // The callback must always see the patch length 14 as its total; the consumed counts it
    // reports are pinned to 6 and 9.
    ASSERT_EQ(ApplyIpsFile(dir / "p.ips", dir / "a.gb",
                           [&](std::uint64_t c, std::uint64_t total) {
                               EXPECT_EQ(total, 14u);
                               consumed.push_back(c);
                           }),
              Error::None);
    EXPECT_EQ(consumed, (std::vector<std::uint64_t>{6, 9}));
    Bytes expected = image;
    expected[0x200] = 0x42;
    EXPECT_EQ(test::ReadFile(dir / "a.gb"), expected);
    EXPECT_EQ(test::ModeOf(dir / "a.gb"), 0644u);
}

TEST(ApplyIpsFile, LeavesTheImageAloneUnlessItChanges) {
    const Bytes image = test::BuildRom({});
    const struct {
        const char* what;
        Bytes patch;
        Error error;
    } cases[] = {
        {"truncated after a good record", Cat({kHead, DataRecord(0x200, {0x42}), P("\x00\x03")}),
         Error::PatchTruncated},
        {"bad magic", Cat({P("PATCX"), DataRecord(0x200, {0x42}), kEof}), Error::PatchBadMagic},
        {"same bytes again",
         Cat({kHead, DataRecord(0x104, Bytes(image.begin() + 0x104, image.begin() + 0x134)), kEof}),
         Error::None},
        {"no records", Cat({kHead, kEof}), Error::None},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        test::WriteFile(dir / "a.gb", image);
        test::WriteFile(dir / "p.ips", c.patch);
        // Aging the image lets WasWritten catch any write. A truncated or bad patch stops before
        // its good record is applied, and a patch that rewrites the same 48 logo bytes, or has no
        // records, causes no write.
        test::AgeFile(dir / "a.gb");
        EXPECT_EQ(ApplyIpsFile(dir / "p.ips", dir / "a.gb"), c.error) << c.what;
        EXPECT_EQ(test::ReadFile(dir / "a.gb"), image) << c.what;
        EXPECT_FALSE(test::WasWritten(dir / "a.gb")) << c.what;
    }
}

TEST(ApplyIpsFile, FailuresKeepTheImage) {
    test::TempDir dir;
    const Bytes image = test::BuildRom({});
    test::WriteFile(dir / "a.gb", image);
    test::WriteFile(dir / "p.ips", Cat({kHead, DataRecord(0x7FFF, {1, 2, 3}), kEof}));
    // A missing patch, a missing image or a directory as patch all fail at open.
    EXPECT_EQ(ApplyIpsFile(dir / "missing.ips", dir / "a.gb"), Error::OpenFailed);
    EXPECT_EQ(ApplyIpsFile(dir / "p.ips", dir / "missing.gb"), Error::OpenFailed);
    EXPECT_EQ(ApplyIpsFile(dir.path(), dir / "a.gb"), Error::OpenFailed);
    // Failing the first write leaves the image byte for byte.
    test_seam::FailWritesAfter(0);
    EXPECT_EQ(ApplyIpsFile(dir / "p.ips", dir / "a.gb"), Error::WriteFailed);
    test_seam::Reset();
    EXPECT_EQ(test::ReadFile(dir / "a.gb"), image);
}

TEST(ApplyIps, AnImageThatWouldGrowPastTheLimitIsLeftAlone) {
    // The two bytes at 0x8000 need a result of 0x8002 bytes. A limit of 0x8001 refuses with
    // TooLarge and leaves the 0x100-byte image as it was, while a limit of 0x8002 is enough, so
    // the limit includes its own value.
    const Bytes patch = Cat({kHead, DataRecord(0x8000, {1, 2}), kEof});
    auto parsed = ParseIps(patch);
    ASSERT_TRUE(parsed.ok());
    const struct {
        std::uint64_t limit;
        Error error;
        std::size_t length;
    } cases[] = {
        {0x8001, Error::TooLarge, 0x100},
        {0x8002, Error::None, 0x8002},
    };
    for (const auto& c : cases) {
        Bytes image(0x100, 0x5A);
        const auto result = ApplyIps(*parsed, patch, image, c.limit);
        EXPECT_EQ(result.error(), c.error) << c.limit;
        EXPECT_EQ(image.size(), c.length) << c.limit;
    }
}

// A patch longer than the core holds is read up to that length: enough when
// its "EOF" record comes first, refused when its records go on past it.
TEST(LoadIps, ALongPatchIsReadAsFarAsItMatters) {
    test::TempDir dir;
    const auto early = dir / "early.ips";
    test::WriteFile(early, Cat({kHead, DataRecord(0x200, {0x42}), kEof}));
    // The file grows with zeros past its EOF record to kMaxHeldLength + 100 bytes; only the part
    // up to the limit is read, and the single record before EOF is found.
    std::filesystem::resize_file(early, kMaxHeldLength + 100);
    auto loaded = LoadIps(early);
    ASSERT_TRUE(loaded.ok()) << static_cast<int>(loaded.error());
    EXPECT_EQ(loaded->parsed.records.size(), 1u);

    // Records of 65,535 bytes each (sparse zeros) that run past the limit.
    const auto endless = dir / "endless.ips";
    test::WriteFile(endless, kHead);
    // Each record is a 5-byte head and 0xFFFF data bytes, 65,540 in all.
    constexpr std::uint64_t kRecord = 5 + 0xFFFF;
    {
        // The head gives offset 0x001000 and size 0xFFFF; the data bytes are never written and
        // read as zeros.
        const Bytes head = {0x00, 0x10, 0x00, 0xFF, 0xFF};
        std::fstream f(endless, std::ios::in | std::ios::out | std::ios::binary);
        // Heads go at 5, 5 + kRecord and so on, up to the first one past the limit, so the chain
        // of records crosses kMaxHeldLength with no EOF. Opening the fstream for both input and
        // output keeps the magic already written.
        for (std::uint64_t at = 5; at < kMaxHeldLength + kRecord; at += kRecord) {
            f.seekp(static_cast<std::streamoff>(at));
            f.write(reinterpret_cast<const char*>(head.data()), 5);
        }
    }
    // The final length gives the last head its full data, so the patch is longer than the limit
    // and its records run past it.
    std::filesystem::resize_file(endless, kMaxHeldLength + 2 * kRecord);
    EXPECT_EQ(LoadIps(endless).error(), Error::TooLarge);
}

}  // namespace
}  // namespace tarvik::core
