// The digests that DAT files list (CRC32, MD5, SHA-1) and SHA-256, computed
// together in one pass over the bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "dat/problem.h"

namespace tarvik::dat {

using ByteSpan = std::span<const std::uint8_t>;

// Which digests to compute, as a set of bits.
enum DigestKind : unsigned {
    kCrc32 = 1u << 0,
    kMd5 = 1u << 1,
    kSha1 = 1u << 2,
    kSha256 = 1u << 3,
    kAllDigests = kCrc32 | kMd5 | kSha1 | kSha256,
};

struct Digests {
    unsigned kinds = 0;  // the ones computed; the others are zero
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
    std::array<std::uint8_t, 16> md5{};
    std::array<std::uint8_t, 20> sha1{};
    std::array<std::uint8_t, 32> sha256{};
};

// Lower-case hexadecimal, two digits a byte.
std::string HexText(ByteSpan bytes);
// Eight lower-case hexadecimal digits, as DAT files write a CRC32.
std::string Crc32Text(std::uint32_t crc);

// Computes the chosen digests over bytes given piece by piece.
class Hasher {
  public:
    explicit Hasher(unsigned kinds);
    ~Hasher();
    Hasher(Hasher&&) noexcept;
    Hasher& operator=(Hasher&&) noexcept;
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;

    // MD5 is the slowest digest and cannot be made faster on one core, so two
    // threads may share the work on the same bytes: one feeds Md5Only, the
    // other AllButMd5 (which counts the size).
    enum class Share { All, Md5Only, AllButMd5 };
    void Update(ByteSpan bytes, Share share = Share::All);

    // The digests of everything fed; the hasher is spent afterwards.
    Expected<Digests> Finish();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

Expected<Digests> HashBytes(ByteSpan bytes, unsigned kinds);

}  // namespace tarvik::dat
