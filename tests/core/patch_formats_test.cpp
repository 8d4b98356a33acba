// BPS and UPS parsing and application, the IPS truncation extension, and the
// checks of applying any patch: sizes, CRC32s, direction, copier header.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/crc32.h"
#include "core/patch.h"
#include "support/patch_builder.h"

namespace tarvik::core {
namespace {

using test::MakeUps;
using test::Noise;
using test::PatchWriter;

// The four BPS action kinds: copy from the source at the same offset, take literal bytes from the
// patch, copy from a source offset, and copy from target bytes already written.
constexpr unsigned kSourceRead = 0;
constexpr unsigned kTargetRead = 1;
constexpr unsigned kSourceCopy = 2;
constexpr unsigned kTargetCopy = 3;

// Bytes written as a string literal with \x escapes (zero bytes included).
template <std::size_t N>
Bytes P(const char (&text)[N]) {
    // N - 1 drops the literal's terminating zero while keeping \x00 escapes inside it, so P("") is
    // empty.
    return Bytes(text, text + N - 1);
}

Bytes Cat(Bytes a, const Bytes& b) {
    for (std::uint8_t x : b) {
        a.push_back(x);
    }
    return a;
}

TEST(Crc32, KnownValues) {
    EXPECT_EQ(Crc32(P("")), 0x00000000u);
    // 0xCBF43926 is the standard CRC-32 check value of "123456789".
    EXPECT_EQ(Crc32(P("123456789")), 0xCBF43926u);
    // The second argument continues from the CRC of "1234", so a CRC can be computed in pieces.
    EXPECT_EQ(Crc32(P("56789"), Crc32(P("1234"))), 0xCBF43926u);
}

TEST(PatchNumber, EveryValueHasOneSpellingAndOverflowIsRefused) {
    // 0 and 1, then 127/128 and 16511/16512, sit where the spelling grows from one byte to two and
    // from two to three. The rest cover 32 bits, the size limit and the 64-bit maximum.
    for (const std::uint64_t value :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{127}, std::uint64_t{128},
          std::uint64_t{16511}, std::uint64_t{16512}, std::uint64_t{1} << 32, kPatchSizeLimit,
          std::numeric_limits<std::uint64_t>::max()}) {
        Bytes spelled;
        WriteNumber(spelled, value);
        // NumberSize must agree with what WriteNumber emits.
        EXPECT_EQ(spelled.size(), NumberSize(value)) << value;
        std::size_t pos = 0;
        // The third argument bounds the readable bytes; pos must end just past the number.
        auto read = ReadNumber(spelled, pos, spelled.size());
        ASSERT_TRUE(read.ok()) << value;
        EXPECT_EQ(*read, value);
        EXPECT_EQ(pos, spelled.size());
    }
    Bytes max;
    WriteNumber(max, std::numeric_limits<std::uint64_t>::max());
    Bytes pastMax = max;
    ++pastMax.back();  // the last byte carries the highest weight
    const struct {
        const char* what;
        Bytes bytes;
        Error error;
    } cases[] = {
        {"nothing", {}, Error::PatchTruncated},
        {"no last byte", {0x01, 0x02}, Error::PatchTruncated},
        {"one past 2^64-1", pastMax, Error::PatchNumberOverflow},
        {"eleven bytes", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}, Error::PatchNumberOverflow},
        {"ten full bytes",
         {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0xFF},
         Error::PatchNumberOverflow},
    };
    // A number whose bytes run out is truncated. One whose value or byte count passes 64 bits is
    // an overflow, even when it ends properly.
    for (const auto& c : cases) {
        std::size_t pos = 0;
        EXPECT_EQ(ReadNumber(c.bytes, pos, c.bytes.size()).error(), c.error) << c.what;
    }
}

// ---- BPS ---------------------------------------------------------------------

const Bytes kSource = P("0123456789");

TEST(Bps, EveryActionKind) {
    // Traced: SourceRead 4 gives "0123"; TargetRead 2 gives "xy". TargetCopy 6 from target offset
    // 4 reads bytes as it writes them, giving "xyxyxy". SourceCopy 3 from offset 7 gives "789",
    // and the next source offset, 10 - 6 = 4, gives "45".
    const Bytes target = P("0123xyxyxyxy78945");
    const Bytes patch = PatchWriter("BPS1")
                            .Number(kSource.size())
                            .Number(target.size())
                            .Number(3)
                            .Raw({'m', 'e', 't'})
                            .Action(kSourceRead, 4)
                            .Action(kTargetRead, 2)
                            .Raw({'x', 'y'})
                            .Action(kTargetCopy, 6)  // overlaps what it writes: a repeat
                            .Relative(4)
                            .Action(kSourceCopy, 3)
                            .Relative(7)
                            .Action(kSourceCopy, 2)
                            .Relative(-6)
                            .Finish(kSource, target);
    auto parsed = ParseBps(patch);
    ASSERT_TRUE(parsed.ok()) << static_cast<int>(parsed.error());
    EXPECT_EQ(parsed->sourceSize, 10u);
    EXPECT_EQ(parsed->targetSize, 17u);
    EXPECT_EQ(parsed->metadataSize, 3u);
    // Five actions; the three metadata bytes are skipped, not counted.
    EXPECT_EQ(parsed->actions, 5u);
    ASSERT_TRUE(parsed->written.has_value());
    // The written range starts at 4 because SourceRead leaves bytes 0 to 3 as the source had them,
    // and ends at 16, the last target byte.
    EXPECT_EQ(parsed->written->first, 4u);
    EXPECT_EQ(parsed->written->last, 16u);
    EXPECT_EQ(parsed->sourceCrc, Crc32(kSource));
    EXPECT_EQ(parsed->targetCrc, Crc32(target));
    // Finish writes a patch CRC32 that matches the one computed over the patch.
    EXPECT_EQ(parsed->patchCrc, parsed->computedPatchCrc);
    // Applying must rebuild the traced target exactly.
    EXPECT_EQ(ApplyBps(*parsed, patch, kSource), target);
}

// The header "BPS1", source size 10, target size 4, no metadata.
PatchWriter Bps4() {
    return std::move(PatchWriter("BPS1").Number(10).Number(4).Number(0));
}

// Each row builds a small patch that trips one check. "shorter than its checksums" has three bytes
// after the header, fewer than the 12 bytes of the three CRC32s at the end. Finish(0, 0) stores
// zero source and target CRC32s, yet the empty-target row parses with Error::None, so parsing does
// not compare them with any data.
TEST(Bps, RefusesMalformedPatches) {
    const struct {
        const char* what;
        Bytes patch;
        Error error;
    } cases[] = {
        {"not BPS", P("BPS2...............x"), Error::PatchUnknownFormat},
        {"shorter than its checksums", P("BPS1\x8A\x84\x80"), Error::PatchTruncated},
        {"no header", PatchWriter("BPS1").Finish(0, 0), Error::PatchTruncated},
        {"source size over the limit",
         PatchWriter("BPS1").Number(kPatchSizeLimit + 1).Number(4).Number(0).Finish(0, 0),
         Error::PatchSizeTooLarge},
        {"target size of a terabyte",
         PatchWriter("BPS1").Number(10).Number(std::uint64_t{1} << 40).Number(0).Finish(0, 0),
         Error::PatchSizeTooLarge},
        {"size over 64 bits",
         PatchWriter("BPS1")
             .Raw({0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x80})
             .Finish(0, 0),
         Error::PatchNumberOverflow},
        {"metadata past the end", PatchWriter("BPS1").Number(10).Number(4).Number(100).Finish(0, 0),
         Error::PatchTruncated},
        {"action over 64 bits",
         Bps4()
             .Raw({0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x80})
             .Finish(0, 0),
         Error::PatchNumberOverflow},
        {"copy offset over 64 bits",
         Bps4()
             .Action(kSourceCopy, 4)
             .Raw({0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x80})
             .Finish(0, 0),
         Error::PatchNumberOverflow},
        {"literal bytes cut", Bps4().Action(kTargetRead, 4).Raw({'a', 'b'}).Finish(0, 0),
         Error::PatchTruncated},
        {"copy offset cut", Bps4().Action(kSourceCopy, 4).Finish(0, 0), Error::PatchTruncated},
        {"source read past the source",
         PatchWriter("BPS1").Number(2).Number(4).Number(0).Action(kSourceRead, 4).Finish(0, 0),
         Error::PatchReadsOutsideSource},
        {"source copy before the start", Bps4().Action(kSourceCopy, 4).Relative(-1).Finish(0, 0),
         Error::PatchReadsOutsideSource},
        {"source copy past the end", Bps4().Action(kSourceCopy, 4).Relative(8).Finish(0, 0),
         Error::PatchReadsOutsideSource},
        {"source copy far past the end",
         Bps4().Action(kSourceCopy, 1).Relative(std::int64_t{1} << 40).Finish(0, 0),
         Error::PatchReadsOutsideSource},
        {"target copy of nothing written", Bps4().Action(kTargetCopy, 4).Relative(0).Finish(0, 0),
         Error::PatchReadsOutsideTarget},
        {"target copy of bytes not written yet",
         Bps4().Action(kTargetRead, 1).Raw({'a'}).Action(kTargetCopy, 3).Relative(1).Finish(0, 0),
         Error::PatchReadsOutsideTarget},
        {"target copy before the start",
         Bps4().Action(kTargetRead, 1).Raw({'a'}).Action(kTargetCopy, 3).Relative(-1).Finish(0, 0),
         Error::PatchReadsOutsideTarget},
        {"action past the target size",
         Bps4().Action(kTargetRead, 5).Raw({1, 2, 3, 4, 5}).Finish(0, 0),
         Error::PatchWritesPastEnd},
        {"read past the target size",
         Bps4().Action(kSourceRead, 2).Action(kSourceRead, 3).Finish(0, 0),
         Error::PatchWritesPastEnd},
        {"actions end early", Bps4().Action(kSourceRead, 2).Finish(0, 0), Error::PatchEndsEarly},
        {"no actions", Bps4().Finish(0, 0), Error::PatchEndsEarly},
        {"empty target", PatchWriter("BPS1").Number(10).Number(0).Number(0).Finish(0, 0),
         Error::None},
    };
    // Bps4 promises a 4-byte target from a 10-byte source. Source copies must stay inside 0 to 9,
    // so offset -1 or 8 + 4 = 12 fails. A target copy must start before the write position: after
    // one byte, offset 1 is refused. The actions must write exactly 4 bytes, neither 5 nor 2.
    for (const auto& c : cases) {
        EXPECT_EQ(ParseBps(c.patch).error(), c.error) << c.what;
    }
}

// ---- UPS ---------------------------------------------------------------------

TEST(Ups, AppliesBothWays) {
    const Bytes base = Noise(3000, 7);
    Bytes edited = base;
    // Edits at the first, a middle and the last byte, with the size kept.
    edited[0] ^= 0xFF;
    edited[1500] = 0;
    edited[2999] ^= 1;
    const Bytes longer = Cat(edited, Noise(100, 8));
    const Bytes shorter(base.begin(), base.begin() + 1200);
    const struct {
        const char* what;
        Bytes source;
        Bytes target;
    } cases[] = {
        {"same size", base, edited},
        {"longer", base, longer},
        {"longer with zeros", base, Cat(base, Bytes(50, 0))},
        {"shorter", base, shorter},
        {"from nothing", {}, base},
        {"to nothing", base, {}},
        {"identical", base, base},
    };
    for (const auto& c : cases) {
        // One UPS patch serves both directions, so the pairs include growing, shrinking, empty
        // ends and no change at all.
        const Bytes patch = MakeUps(c.source, c.target);
        auto parsed = ParseUps(patch);
        ASSERT_TRUE(parsed.ok()) << c.what << " " << static_cast<int>(parsed.error());
        EXPECT_EQ(parsed->patchCrc, parsed->computedPatchCrc) << c.what;
        EXPECT_EQ(ApplyUps(*parsed, patch, c.source, UpsDirection::Forward), c.target) << c.what;
        // Backward, the target is the input and the source must come back.
        EXPECT_EQ(ApplyUps(*parsed, patch, c.target, UpsDirection::Backward), c.source) << c.what;
    }
}

TEST(Ups, CountsBlocksAndWrittenRange) {
    // Bytes 2 and 3 change together and byte 8 alone: two blocks, writing from 2 to 8.
    Bytes target = kSource;
    target[2] = 'a';
    target[3] = 'b';
    target[8] = 'c';
    auto parsed = ParseUps(MakeUps(kSource, target));
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->blocks, 2u);
    ASSERT_TRUE(parsed->written.has_value());
    EXPECT_EQ(parsed->written->first, 2u);
    EXPECT_EQ(parsed->written->last, 8u);
}

PatchWriter Ups4() {
    // Both sizes 4.
    return std::move(PatchWriter("UPS1").Number(4).Number(4));
}

// Each UPS block is a skip count, then bytes XORed in place, then a zero byte that also takes a
// position. Sizes 4 allow a skip of 3, one byte and the zero reaching position 4; two bytes put
// data at 4 and fail. Another block after that fails even with a skip of 0. The larger size sets
// the limit: sizes 2 and 6 allow a skip of 3, three bytes and the zero.
TEST(Ups, RefusesMalformedPatches) {
    const struct {
        const char* what;
        Bytes patch;
        Error error;
    } cases[] = {
        {"not UPS", P("UPS0............"), Error::PatchUnknownFormat},
        {"shorter than its checksums", P("UPS1\x84\x84"), Error::PatchTruncated},
        {"no sizes", PatchWriter("UPS1").Finish(0, 0), Error::PatchTruncated},
        {"size of a terabyte",
         PatchWriter("UPS1").Number(std::uint64_t{1} << 40).Number(4).Finish(0, 0),
         Error::PatchSizeTooLarge},
        {"block without its zero byte", Ups4().Number(0).Raw({1, 2}).Finish(0, 0),
         Error::PatchTruncated},
        {"skip over 64 bits",
         Ups4()
             .Raw({0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x80})
             .Finish(0, 0),
         Error::PatchNumberOverflow},
        {"skip beyond both sizes", Ups4().Number(5).Raw({0}).Finish(0, 0),
         Error::PatchWritesPastEnd},
        {"block reaching beyond both sizes", Ups4().Number(3).Raw({1, 2, 0}).Finish(0, 0),
         Error::PatchWritesPastEnd},
        {"block after the end", Ups4().Number(3).Raw({1, 0}).Number(0).Raw({0}).Finish(0, 0),
         Error::PatchWritesPastEnd},
        {"block up to the end", Ups4().Number(3).Raw({1, 0}).Finish(0, 0), Error::None},
        {"block into the larger size",
         PatchWriter("UPS1").Number(2).Number(6).Number(3).Raw({1, 2, 3, 0}).Finish(0, 0),
         Error::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseUps(c.patch).error(), c.error) << c.what;
    }
}

// ---- IPS truncation ------------------------------------------------------------

TEST(IpsTruncation, ExactlyThreeBytesAfterEofGiveTheLength) {
    // The PATCH header, one record at offset 2 of length 1 writing Z, then EOF; only the tail
    // after EOF varies.
    const Bytes records = P("PATCH\x00\x00\x02\x00\x01ZEOF");
    const struct {
        const char* what;
        Bytes tail;
        std::optional<std::uint32_t> truncateTo;
    } cases[] = {
        {"nothing", {}, std::nullopt},
        {"three bytes", {0x00, 0x01, 0x02}, 0x000102},
        {"two bytes", {0x00, 0x01}, std::nullopt},
        {"four bytes", {0x00, 0x00, 0x01, 0x02}, std::nullopt},
    };
    // Only a tail of exactly three bytes is read, big-endian, as a length: 00 01 02 gives
    // 0x000102. Two or four bytes give no truncation.
    for (const auto& c : cases) {
        auto parsed = ParseIps(Cat(records, c.tail));
        ASSERT_TRUE(parsed.ok()) << c.what;
        EXPECT_EQ(parsed->truncateTo, c.truncateTo) << c.what;
    }
}

// ---- applying any patch ---------------------------------------------------------

struct ApplyCase {
    const char* what;
    Bytes patch;
    Bytes image;
    PatchOptions options;
    Error error;
    // Defaulted so that rows expecting an error can stop after the error field.
    Bytes result = {};  // when no error
    std::uint32_t copierOffset = 0;
    bool backward = false;
    // The checksums that were off but ignored, in the order ApplyPatch lists them.
    std::vector<PatchChecksum> ignored = {};
};

TEST(ApplyPatch, ChecksSizesChecksumsDirectionAndCopierHeader) {
    const Bytes source = Noise(4096, 1);
    Bytes target = source;
    // XORs every 397th byte from 100 with 0x5A, keeping the size.
    for (std::size_t i = 100; i < 4096; i += 397) {
        target[i] ^= 0x5A;
    }
    const Bytes other = Noise(4096, 2);
    // 512 bytes of 0x01 as a copier header.
    const Bytes header(512, 0x01);
    auto bps = CreateBps(source, target);
    ASSERT_TRUE(bps.ok());
    const Bytes ups = MakeUps(source, target);
    Bytes damaged = *bps;
    damaged[damaged.size() - 12] ^= 0x01;  // a bit of the stored source CRC32
    // Consistent in itself but promising another target.
    const Bytes wrongTarget = PatchWriter("BPS1")
                                  .Number(4096)
                                  .Number(4096)
                                  .Number(0)
                                  .Action(kSourceRead, 4096)
                                  .Finish(Crc32(source), 0xDEADBEEF);
    // The record writes Z at offset 1. The three bytes after EOF ask for length 3, so "abcdef"
    // becomes "aZc", or for 9, longer than the 6-byte image, which the extension may not do.
    const Bytes shorterIps = P("PATCH\x00\x00\x01\x00\x01ZEOF\x00\x00\x03");
    const Bytes longerIps = P("PATCH\x00\x00\x01\x00\x01ZEOF\x00\x00\x09");
    const PatchOptions plain;
    // PatchOptions is filled in order: ignore sets the first flag, letting checksums be ignored,
    // and exact sets the second, under which a 512-byte header is not skipped.
    const PatchOptions ignore{true, false};
    const PatchOptions exact{false, true};

    // With checksums ignored, wrongTarget still copies the source unchanged, so its result is
    // source and only Target is listed. The header rows find the 4096-byte image after 512 bytes
    // and put the header back in front.
    const ApplyCase cases[] = {
        {"bps", *bps, source, plain, Error::None, target},
        {"bps on the wrong image", *bps, other, plain, Error::PatchWrongSourceChecksum},
        {"bps on the wrong size", *bps, Cat(source, {0}), plain, Error::PatchWrongSourceSize},
        {"bps with checksums ignored", *bps, source, ignore, Error::None, target},
        {"bps damaged", damaged, source, plain, Error::PatchWrongPatchChecksum},
        {"bps promising another target", wrongTarget, source, plain,
         Error::PatchWrongTargetChecksum},
        {"bps promising another target, ignored",
         wrongTarget,
         source,
         ignore,
         Error::None,
         source,
         0,
         false,
         {PatchChecksum::Target}},
        {"bps behind a copier header", *bps, Cat(header, source), plain, Error::None,
         Cat(header, target), 512},
        {"bps behind a copier header, exact", *bps, Cat(header, source), exact,
         Error::PatchWrongSourceSize},
        {"ups forward", ups, source, plain, Error::None, target},
        {"ups backward", ups, target, plain, Error::None, source, 0, true},
        {"ups backward behind a copier header", ups, Cat(header, target), plain, Error::None,
         Cat(header, source), 512, true},
        {"ups on the wrong image", ups, other, plain, Error::PatchWrongSourceChecksum},
        {"ips cut by the extension", shorterIps, P("abcdef"), plain, Error::None, P("aZc")},
        {"ips lengthened by the extension", longerIps, P("abcdef"), plain,
         Error::PatchTruncationTooLong},
    };
    for (const auto& c : cases) {
        auto parsed = ParsePatch(c.patch);
        ASSERT_TRUE(parsed.ok()) << c.what;
        ChecksumMismatch refused;
        auto applied = ApplyPatch(*parsed, c.patch, c.image, c.options, &refused);
        EXPECT_EQ(applied.error(), c.error) << c.what;
        // Rows expecting an error stop here; the success rows expect error() to give Error::None.
        if (!applied) {
            continue;
        }
        EXPECT_EQ(applied->result, c.result) << c.what;
        // changed compares the result with the whole image given, header included.
        EXPECT_EQ(applied->changed, c.result != c.image) << c.what;
        EXPECT_EQ(applied->copierOffset, c.copierOffset) << c.what;
        EXPECT_EQ(applied->backward, c.backward) << c.what;
        std::vector<PatchChecksum> ignored;
        for (const auto& m : applied->ignored) {
            ignored.push_back(m.which);
        }
        EXPECT_EQ(ignored, c.ignored) << c.what;
    }
}

TEST(ApplyPatch, NamesTheChecksumAndTheValuesOfARefusal) {
    const Bytes source = Noise(1000, 3);
    Bytes target = source;
    target[500] ^= 0xFF;
    const Bytes other = Noise(1000, 5);
    auto bps = CreateBps(source, target);
    ASSERT_TRUE(bps.ok());
    auto parsed = ParsePatch(*bps);
    ASSERT_TRUE(parsed.ok());

    ChecksumMismatch refused;
    // On a refusal the ChecksumMismatch out-parameter gets the checksum's name and both values.
    EXPECT_EQ(ApplyPatch(*parsed, *bps, other, {}, &refused).error(),
              Error::PatchWrongSourceChecksum);
    EXPECT_EQ(refused.which, PatchChecksum::Source);
    EXPECT_EQ(refused.expected, Crc32(source));
    EXPECT_EQ(refused.actual, Crc32(other));

    // Ignored, the wrong source gives a wrong target too; both are noted.
    auto applied = ApplyPatch(*parsed, *bps, other, {true, false});
    ASSERT_TRUE(applied.ok());
    // Source first, then target.
    ASSERT_EQ(applied->ignored.size(), 2u);
    EXPECT_EQ(applied->ignored[0].which, PatchChecksum::Source);
    EXPECT_EQ(applied->ignored[1].which, PatchChecksum::Target);
    EXPECT_EQ(applied->ignored[1].expected, Crc32(target));
}

TEST(ApplyPatch, UnknownFormatAndSummary) {
    // "PATC" is one byte short of the IPS header; the empty patch and BPS0 match no format either.
    EXPECT_EQ(ParsePatch(P("PATC")).error(), Error::PatchUnknownFormat);
    EXPECT_EQ(ParsePatch(P("")).error(), Error::PatchUnknownFormat);
    EXPECT_EQ(ParsePatch(P("BPS0xxxxxxxxxxxxxxxx")).error(), Error::PatchUnknownFormat);

    // Record one writes xy at 0x10. Record two has size 0, so it is a run of 5 z bytes from 0x100
    // to 0x104. The three bytes after EOF truncate to 0x20.
    const Bytes ips = P("PATCH\x00\x00\x10\x00\x02xy\x00\x01\x00\x00\x00\x00\x05zEOF\x00\x00\x20");
    auto parsed = ParsePatch(ips);
    ASSERT_TRUE(parsed.ok()) << static_cast<int>(parsed.error());
    const PatchSummary s = Summarize(*parsed, ips.size());
    EXPECT_EQ(s.format, PatchFormat::Ips);
    EXPECT_EQ(s.records, 2u);
    // The summary's target size comes from the truncation, though the run writes past it.
    EXPECT_EQ(s.targetSize, 0x20u);
    // IPS stores no source size or CRC32, so both stay empty.
    EXPECT_FALSE(s.sourceSize.has_value());
    EXPECT_FALSE(s.sourceCrc.has_value());
    ASSERT_TRUE(s.written.has_value());
    EXPECT_EQ(s.written->first, 0x10u);
    EXPECT_EQ(s.written->last, 0x104u);
}

}  // namespace
}  // namespace tarvik::core
