/*
 * Computes CRC32, MD5, SHA-1 and SHA-256 over bytes fed piece by piece, each only when its bit is
 * in the chosen set. Hasher keeps the running size and the CRC itself through libdeflate, and one
 * OpenSSL digest context per cryptographic hash. Update feeds them all, or with a Share only MD5
 * or all but MD5, so that two threads can split one stream between them. Finish closes the
 * contexts and returns the digests, or a Problem if any OpenSSL step failed. HexText and Crc32Text
 * turn the results into lower-case hexadecimal.
 */
#include "dat/digest.h"

#include <libdeflate.h>
#include <openssl/evp.h>

namespace tarvik::dat {

namespace {

// The digest implementations are looked up once; OpenSSL picks the
// processor's SHA instructions where it has them.
struct Algorithms {
    EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    EVP_MD* sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    EVP_MD* sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
};

// The function-local static is built once, on first use, and C++ makes that first construction
// thread-safe.
const Algorithms& Algos() {
    static const Algorithms algorithms;
    return algorithms;
}

struct Context {
    EVP_MD_CTX* ctx = nullptr;
    // A context that is never started keeps a null ctx and ok true, so the failure check in Finish
    // passes for digests that were not chosen.
    bool ok = true;

    void Start(const EVP_MD* md) {
        ctx = EVP_MD_CTX_new();
        // A failed fetch, allocation or init leaves ok false, and Update and Finish then make no
        // further call on the context.
        ok = md != nullptr && ctx != nullptr && EVP_DigestInit_ex2(ctx, md, nullptr) == 1;
    }
    void Update(ByteSpan bytes) {
        if (ok && !bytes.empty()) {
            ok = EVP_DigestUpdate(ctx, bytes.data(), bytes.size()) == 1;
        }
    }
    template <std::size_t N>
    void Finish(std::array<std::uint8_t, N>& out) {
        unsigned int length = 0;
        // The length must equal the array size, for example 16 bytes for MD5, or the digest counts
        // as failed.
        ok = ok && EVP_DigestFinal_ex(ctx, out.data(), &length) == 1 && length == N;
    }
    ~Context() { EVP_MD_CTX_free(ctx); }
};

}  // namespace

struct Hasher::Impl {
    unsigned kinds = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    Context md5;
    Context sha1;
    Context sha256;
};

Hasher::Hasher(unsigned kinds) : impl_(std::make_unique<Impl>()) {
    // Unknown bits are dropped, so for example kinds 0x13 becomes 0x3 (CRC32 and MD5).
    impl_->kinds = kinds & kAllDigests;
    const auto& algos = Algos();
    if ((impl_->kinds & kMd5) != 0) {
        impl_->md5.Start(algos.md5);
    }
    if ((impl_->kinds & kSha1) != 0) {
        impl_->sha1.Start(algos.sha1);
    }
    if ((impl_->kinds & kSha256) != 0) {
        impl_->sha256.Start(algos.sha256);
    }
}

Hasher::~Hasher() = default;
Hasher::Hasher(Hasher&&) noexcept = default;
Hasher& Hasher::operator=(Hasher&&) noexcept = default;

void Hasher::Update(ByteSpan bytes, Share share) {
    Impl& s = *impl_;
    // All and Md5Only reach MD5; AllButMd5 skips it.
    if (share != Share::AllButMd5 && (s.kinds & kMd5) != 0) {
        s.md5.Update(bytes);
    }
    if (share == Share::Md5Only) {
        return;
    }
    // Only the share that is not Md5Only counts the size, so split feeding counts each byte once.
    s.size += bytes.size();
    if ((s.kinds & kCrc32) != 0) {
        // libdeflate_crc32 continues from the previous value, and 0 is its starting value.
        s.crc = libdeflate_crc32(s.crc, bytes.data(), bytes.size());
    }
    if ((s.kinds & kSha1) != 0) {
        s.sha1.Update(bytes);
    }
    if ((s.kinds & kSha256) != 0) {
        s.sha256.Update(bytes);
    }
}

Expected<Digests> Hasher::Finish() {
    Impl& s = *impl_;
    Digests d;
    d.kinds = s.kinds;
    d.size = s.size;
    d.crc32 = s.crc;
    if ((s.kinds & kMd5) != 0) {
        s.md5.Finish(d.md5);
    }
    if ((s.kinds & kSha1) != 0) {
        s.sha1.Finish(d.sha1);
    }
    if ((s.kinds & kSha256) != 0) {
        s.sha256.Finish(d.sha256);
    }
    if (!s.md5.ok || !s.sha1.ok || !s.sha256.ok) {
        return Problem{"the digests could not be computed (the cryptographic library failed)"};
    }
    return d;
}

Expected<Digests> HashBytes(ByteSpan bytes, unsigned kinds) {
    Hasher hasher(kinds);
    hasher.Update(bytes);
    return hasher.Finish();
}

std::string HexText(ByteSpan bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        // The high nibble comes first, so 0xA5 gives "a5".
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

std::string Crc32Text(std::uint32_t crc) {
    // The bytes are taken most significant first, so 0x1234ABCD prints as "1234abcd".
    const std::array<std::uint8_t, 4> bytes = {
        static_cast<std::uint8_t>(crc >> 24), static_cast<std::uint8_t>(crc >> 16),
        static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)};
    return HexText(bytes);
}

}  // namespace tarvik::dat
