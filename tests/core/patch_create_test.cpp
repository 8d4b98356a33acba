// Making IPS and BPS patches: whatever the pair, applying the patch to the
// original gives the modified file byte for byte; and the patches are small
// where the format allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/patch.h"
#include "support/patch_builder.h"
#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::core {
namespace {

using test::MakeUps;
using test::Noise;

// The test cases call this the offset that spells EOF; a record starting here would read as the
// end of an IPS patch, so RoundTrip checks that no record starts here.
constexpr std::size_t kEofOffset = 0x454F46;

Bytes Cat(Bytes a, const Bytes& b) {
    for (std::uint8_t x : b) {
        a.push_back(x);
    }
    return a;
}

// at + count must not pass bytes.size(); nothing checks it.
Bytes Fill(Bytes bytes, std::size_t at, std::size_t count, std::uint8_t value) {
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), count, value);
    return bytes;
}

// part must fit inside bytes from at onward; the size never changes.
Bytes Splice(Bytes bytes, std::size_t at, const Bytes& part) {
    std::copy(part.begin(), part.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

// `size` bytes from `from` moved to `to` (counted before the move).
Bytes Move(const Bytes& bytes, std::size_t from, std::size_t size, std::size_t to) {
    // Needs from + size <= to <= bytes.size(), and the size is kept. For from 10000, size 16384,
    // to 150000 the result is [0, 10000), [26384, 150000), [10000, 26384), then everything from
    // 150000.
    Bytes out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(from));
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from + size),
               bytes.begin() + static_cast<std::ptrdiff_t>(to));
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(from + size));
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(to), bytes.end());
    return out;
}

// `count` changes of 1 to 15 random bytes at random places.
Bytes Scatter(Bytes bytes, std::size_t count, std::uint32_t seed) {
    // Each change uses its own 20 noise bytes: three for a 24-bit position, one for the length,
    // and up to 15 for the data, at 4 to 18.
    const Bytes noise = Noise(count * 20, seed);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t r = std::uint32_t{noise[i * 20]} << 16 |
                                std::uint32_t{noise[i * 20 + 1]} << 8 | noise[i * 20 + 2];
        const std::size_t length = 1 + noise[i * 20 + 3] % 15;
        // Taking the position modulo size - length keeps each change inside the image, so the
        // image must be longer than the length, i.e. over 15 bytes to be sure. Later changes may
        // overwrite earlier ones.
        const std::size_t at = r % (bytes.size() - length);
        std::copy_n(noise.begin() + static_cast<std::ptrdiff_t>(i * 20 + 4), length,
                    bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return bytes;
}

// Applies `patch` to `original` as the command line does and hands back the result.
Bytes Applied(const Bytes& patch, const Bytes& original) {
    auto parsed = ParsePatch(patch);
    EXPECT_TRUE(parsed.ok()) << static_cast<int>(parsed.error());
    // The EXPECT above has already recorded the failure; the empty result only keeps the caller's
    // comparison going.
    if (!parsed) {
        return {};
    }
    auto applied = ApplyPatch(*parsed, patch, original, {});
    EXPECT_TRUE(applied.ok()) << static_cast<int>(applied.error());
    if (!applied) {
        return {};
    }
    EXPECT_TRUE(applied->ignored.empty());
    // changed must say exactly whether the result differs from the original.
    EXPECT_EQ(applied->changed, original != applied->result);
    return applied->result;
}

struct Sizes {
    std::size_t ips = 0;
    std::size_t bps = 0;
};

// Makes both patches for the pair and checks that each gives `modified`.
Sizes RoundTrip(const Bytes& original, const Bytes& modified, const std::string& what) {
    Sizes sizes;
    // BPS is made for every pair, whatever the sizes.
    auto bps = CreateBps(original, modified);
    EXPECT_TRUE(bps.ok()) << what;
    if (bps) {
        EXPECT_TRUE(Applied(*bps, original) == modified) << what << ": BPS";
        sizes.bps = bps->size();
    }
    // IPS is tried only when its offsets can hold the result; otherwise sizes.ips stays 0 and its
    // bound is not met by a real patch.
    if (modified.size() <= kIpsImageLimit) {
        auto ips = CreateIps(original, modified);
        EXPECT_TRUE(ips.ok()) << what;
        if (ips) {
            EXPECT_TRUE(Applied(*ips, original) == modified) << what << ": IPS";
            auto parsed = ParseIps(*ips);
            EXPECT_TRUE(parsed.ok()) << what;
            // A record starting at kEofOffset would be read as the end marker and cut the patch
            // short.
            for (const IpsRecord& r : parsed->records) {
                EXPECT_NE(r.offset, kEofOffset) << what;
            }
            sizes.ips = ips->size();
        }
    }
    return sizes;
}

struct CreateCase {
    const char* what;
    Bytes original;
    Bytes modified;
    std::size_t ipsAtMost;  // 0: no limit checked
    std::size_t bpsAtMost;
};

TEST(CreatePatch, RoundTripsGeneratedPairs) {
    const Bytes base = Noise(256 * 1024, 11);
    // Long enough that offsets at, just before and just past kEofOffset exist.
    const Bytes big = Noise(kEofOffset + 4096, 12);
    // The 0x77 run must really change the byte at kEofOffset, or that case would need no record
    // there.
    ASSERT_NE(big[kEofOffset], 0x77);
    // The last case splices Noise(65545, 20) at kEofOffset - 65535. This checks that its first
    // byte, as Noise(1, 20) gives it, changes the image. A record of the largest IPS size, 65535,
    // starting there would end right at kEofOffset, so the next record would start there.
    ASSERT_NE(big[kEofOffset - 65535], Noise(1, 20)[0]);
    const Bytes newPart = Noise(1000, 13);
    // Twenty copies of the same 1000 new bytes: BPS can write them once and copy the rest from its
    // own target, hence the 1300-byte bound.
    Bytes repeated = base;
    for (int i = 0; i < 20; ++i) {
        repeated = Cat(repeated, newPart);
    }
    // IPS bounds follow the format: 8 is the PATCH and EOF markers alone, 11 adds a three-byte
    // truncation length, and 14 adds one record of a three-byte offset, two-byte size and one data
    // byte. The 70000-byte run is longer than one IPS record can say.
    const CreateCase cases[] = {
        {"identical", base, base, 8, 40},
        {"both empty", {}, {}, 8, 20},
        {"from nothing", {}, Noise(5000, 14), 0, 0},
        {"to nothing", base, {}, 11, 40},
        {"one byte", base, Fill(base, 1000, 1, 0x42), 14, 50},
        {"shorter", base, Bytes(base.begin(), base.begin() + 100000), 11, 40},
        {"shorter and changed", base,
         Fill(Bytes(base.begin(), base.begin() + 100000), 5000, 3, 0x42), 0, 0},
        {"longer by zeros", base, Cat(base, Bytes(70000, 0)), 20, 50},
        {"longer by data", base, Cat(base, Noise(3000, 15)), 0, 0},
        {"block moved", base, Move(base, 10000, 16384, 150000), 0, 100},
        {"scattered changes", base, Scatter(base, 500, 16), 0, 0},
        {"long runs", base, Fill(Fill(base, 1000, 70000, 0x33), 100000, 20, 0x00), 40, 80},
        {"change longer than a record", base, Splice(base, 10, Noise(200000, 17)), 0, 0},
        {"new data repeated", base, repeated, 0, 1300},
        {"nothing in common", Noise(65536, 18), Noise(65536, 19), 0, 0},
        {"change at the offset that spells EOF", big,
         Fill(big, kEofOffset, 1, static_cast<std::uint8_t>(~big[kEofOffset])), 0, 0},
        {"run at the offset that spells EOF", big, Fill(big, kEofOffset, 300, 0x77), 0, 0},
        {"record boundary at the offset that spells EOF", big,
         Splice(big, kEofOffset - 65535, Noise(65545, 20)), 0, 0},
    };
    for (const auto& c : cases) {
        const Sizes sizes = RoundTrip(c.original, c.modified, c.what);
        // A bound of 0 skips only the size check; every case is still round-tripped.
        if (c.ipsAtMost != 0) {
            EXPECT_LE(sizes.ips, c.ipsAtMost) << c.what;
        }
        if (c.bpsAtMost != 0) {
            EXPECT_LE(sizes.bps, c.bpsAtMost) << c.what;
        }
    }
}

TEST(CreatePatch, IpsRefusesWhatItsOffsetsCannotReach) {
    const Bytes small(100, 1);
    // kIpsImageLimit bytes with the last set to 1, so the patch must write a record at the highest
    // offset below the limit.
    Bytes full(kIpsImageLimit, 0);
    full.back() = 1;
    EXPECT_EQ(CreateIps(small, Cat(full, {0})).error(), Error::PatchTooLargeForIps);
    // A 16 MiB image can be made, but a shorter one of that length cannot be
    // said by the three-byte length.
    EXPECT_EQ(CreateIps(Cat(full, {0}), full).error(), Error::PatchTooLargeForIps);
    auto ips = CreateIps(small, full);
    ASSERT_TRUE(ips.ok());
    EXPECT_TRUE(Applied(*ips, small) == full);
}

TEST(CreatePatch, BpsRefusesSizesOverTheLimit) {
    // Spans over the limit without the memory: the creator refuses before reading.
    const std::uint8_t byte = 0;
    const ByteSpan huge(&byte, static_cast<std::size_t>(kPatchSizeLimit + 1));
    EXPECT_EQ(CreateBps(ByteSpan(&byte, 1), huge).error(), Error::PatchSizeTooLarge);
    EXPECT_EQ(CreateBps(huge, ByteSpan(&byte, 1)).error(), Error::PatchSizeTooLarge);
}

// The shared real images, each turned into the next one in path order (so
// into shorter and longer ones) and into an edited copy of itself.
TEST(CreatePatch, RoundTripsRealImages) {
    const auto root = test::SharedRomsRoot();
    if (root.empty()) {
        GTEST_SKIP() << "the shared images are not beside the project";
    }
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".gb" || ext == ".gbc")) {
            paths.push_back(entry.path());
        }
    }
    // Sorting makes each image's partner the same on every run; the modulo pairs the last image
    // with the first.
    std::sort(paths.begin(), paths.end());
    // Requiring more than 10 images makes a nearly empty directory fail instead of passing
    // quietly.
    ASSERT_GT(paths.size(), 10u);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const Bytes a = test::ReadFile(paths[i]);
        const Bytes b = test::ReadFile(paths[(i + 1) % paths.size()]);
        const std::string name = paths[i].filename().string();
        RoundTrip(a, b, name + " to the next");
        Bytes edited = Scatter(a, 20, static_cast<std::uint32_t>(i));
        // Move needs 0x200 + 0x1000 <= size / 2, so each image must be at least 0x2400 bytes.
        edited = Move(edited, 0x200, 0x1000, edited.size() / 2);
        const Sizes sizes = RoundTrip(a, edited, name + " edited");
        // Twenty small changes and one block move are expected to cost under 2000 bytes of BPS.
        EXPECT_LT(sizes.bps, 2000u) << name;

        // One UPS patch made from a to b must work both ways: forward on a gives b, backward on b
        // gives a.
        const Bytes ups = MakeUps(a, b);
        EXPECT_TRUE(Applied(ups, a) == b) << name << ": UPS forward";
        EXPECT_TRUE(Applied(ups, b) == a) << name << ": UPS backward";
    }
}

}  // namespace
}  // namespace tarvik::core
