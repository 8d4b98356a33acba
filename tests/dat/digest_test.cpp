// Digests: the published test vectors, and images hashed with and without
// their copier header, on one thread or two, agree with the plain digests of
// the bytes they stand for.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dat/digest.h"
#include "dat/hashing.h"
#include "dat/source.h"
#include "noise.h"

namespace tarvik::dat {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Digests Of(const Bytes& bytes) {
    auto digests = HashBytes(bytes, kAllDigests);
    EXPECT_TRUE(digests.ok());
    return *digests;
}

void ExpectSame(const Digests& a, const Digests& b) {
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.crc32, b.crc32);
    EXPECT_EQ(a.md5, b.md5);
    EXPECT_EQ(a.sha1, b.sha1);
    EXPECT_EQ(a.sha256, b.sha256);
}

TEST(Digest, PublishedTestVectors) {
    struct Case {
        std::string input;
        std::string crc32, md5, sha1, sha256;
    };
    const Case cases[] = {
        {"", "00000000", "d41d8cd98f00b204e9800998ecf8427e",
         "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "352441c2", "900150983cd24fb0d6963f7d28e17f72",
         "a9993e364706816aba3e25717850c26c9cd0d89d",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Digests d = Of(Text(c.input));
        EXPECT_EQ(Crc32Text(d.crc32), c.crc32);
        EXPECT_EQ(HexText(d.md5), c.md5);
        EXPECT_EQ(HexText(d.sha1), c.sha1);
        EXPECT_EQ(HexText(d.sha256), c.sha256);
        EXPECT_EQ(d.size, c.input.size());
    }
    EXPECT_EQ(Crc32Text(Of(Text("123456789")).crc32), "cbf43926");
}

TEST(Digest, OnlyTheChosenDigestsAreComputed) {
    auto d = HashBytes(Text("abc"), kCrc32 | kSha1);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d->kinds, kCrc32 | kSha1);
    EXPECT_EQ(HexText(d->sha1), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(d->md5, decltype(d->md5){});
    EXPECT_EQ(d->sha256, decltype(d->sha256){});
}

// The copier header is found by length alone (length modulo 1024 is 512);
// the image digests leave it out and the whole-file digests keep it.
TEST(HashImage, CopierHeaderByLengthOnOneThreadOrTwo) {
    const std::size_t lengths[] = {
        0, 100, 512, 1024, 1536, 32768 + 512, (3u << 20) + 512, (3u << 20) + 1000};
    for (const std::size_t length : lengths) {
        for (const bool split : {false, true}) {
            SCOPED_TRACE(std::to_string(length) + (split ? " split" : ""));
            const Bytes bytes = Noise(length, static_cast<std::uint32_t>(length));
            MemorySource source(bytes);
            auto digests = HashImage(source, kAllDigests, split);
            ASSERT_TRUE(digests.ok()) << digests.error().text;
            const bool headered = length % 1024 == 512;
            ASSERT_EQ(digests->whole.has_value(), headered);
            if (headered) {
                ExpectSame(*digests->whole, Of(bytes));
                ExpectSame(digests->image, Of(Bytes(bytes.begin() + 512, bytes.end())));
            } else {
                ExpectSame(digests->image, Of(bytes));
            }
        }
    }
}

// A source whose content is not as long as it says: a file that changed
// while it was read, or an archive member that lies.
class LyingSource : public ByteSource {
  public:
    LyingSource(Bytes bytes, std::uint64_t stated) : bytes_(std::move(bytes)), stated_(stated) {}
    Expected<std::size_t> Read(std::span<std::uint8_t> into) override { return inner_.Read(into); }
    std::uint64_t length() const override { return stated_; }

  private:
    Bytes bytes_;
    std::uint64_t stated_;
    MemorySource inner_{bytes_};
};

TEST(HashImage, ContentShorterOrLongerThanStatedIsAProblem) {
    for (const bool split : {false, true}) {
        LyingSource shorter(Noise(1u << 20, 1), 2u << 20);
        auto a = HashImage(shorter, kAllDigests, split);
        ASSERT_FALSE(a.ok());
        EXPECT_NE(a.error().text.find("ended before its stated length"), std::string::npos);

        LyingSource longer(Noise((2u << 20) + 1, 1), 2u << 20);
        auto b = HashImage(longer, kAllDigests, split);
        ASSERT_FALSE(b.ok());
        EXPECT_NE(b.error().text.find("more than its stated length"), std::string::npos);
    }
}

}  // namespace
}  // namespace tarvik::dat
