#include "core/checksum.h"

#include <algorithm>
#include <array>

#include "core/file_read.h"
#include "core/file_write.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvik::core {
namespace {

// 0x134..0x14F: the bytes the header checksum covers plus the three stored checksum bytes.
constexpr std::uint32_t kSumAreaStart = offsets::kTitle;
constexpr std::uint32_t kSumAreaSize = offsets::kHeaderEnd - offsets::kTitle;
constexpr std::uint32_t kHeaderSumCount = offsets::kHeaderChecksum - offsets::kTitle;  // 25

std::uint64_t ScalarSum(const std::uint8_t* p, std::size_t n) {
    // 32-bit lanes over chunks that cannot overflow them, so that compilers
    // can widen and vectorise the inner loop without an SSE2 path.
    std::uint64_t total = 0;
    constexpr std::size_t kChunk = 1u << 16;
    while (n > 0) {
        const std::size_t m = std::min(n, kChunk);
        std::uint32_t part = 0;
        for (std::size_t i = 0; i < m; ++i) {
            part += p[i];
        }
        total += part;
        p += m;
        n -= m;
    }
    return total;
}

}  // namespace

std::uint8_t HeaderChecksum(ByteSpan header25) {
    unsigned sum = 25;
    const std::size_t n = std::min<std::size_t>(header25.size(), kHeaderSumCount);
    for (std::size_t i = 0; i < n; ++i) {
        sum += header25[i];
    }
    return static_cast<std::uint8_t>((256u - (sum & 0xFFu)) & 0xFFu);
}

std::uint64_t ByteSum(ByteSpan bytes) {
    const std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    std::uint64_t total = 0;
#if defined(__SSE2__)
    // PSADBW against zero adds eight bytes into a 64-bit lane in one step;
    // four independent accumulators keep the adds from waiting on each other.
    const __m128i zero = _mm_setzero_si128();
    __m128i a0 = zero;
    __m128i a1 = zero;
    __m128i a2 = zero;
    __m128i a3 = zero;
    while (n >= 64) {
        const auto* v = reinterpret_cast<const __m128i*>(p);
        a0 = _mm_add_epi64(a0, _mm_sad_epu8(_mm_loadu_si128(v), zero));
        a1 = _mm_add_epi64(a1, _mm_sad_epu8(_mm_loadu_si128(v + 1), zero));
        a2 = _mm_add_epi64(a2, _mm_sad_epu8(_mm_loadu_si128(v + 2), zero));
        a3 = _mm_add_epi64(a3, _mm_sad_epu8(_mm_loadu_si128(v + 3), zero));
        p += 64;
        n -= 64;
    }
    const __m128i all = _mm_add_epi64(_mm_add_epi64(a0, a1), _mm_add_epi64(a2, a3));
    total = static_cast<std::uint64_t>(_mm_cvtsi128_si64(all)) +
            static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(all, all)));
#endif
    return total + ScalarSum(p, n);
}

std::uint16_t GlobalChecksum(ByteSpan image) {
    std::uint64_t sum = ByteSum(image);
    for (std::uint32_t i = offsets::kGlobalChecksum; i < offsets::kGlobalChecksum + 2; ++i) {
        if (i < image.size()) {
            sum -= image[i];
        }
    }
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

Result<ChecksumState> VerifyChecksums(const std::filesystem::path& path, std::uint32_t copierOffset,
                                      const SumProgress& progress) {
    // The header bytes come out of the first block of the same pass that sums
    // the image, so the file is read once.
    std::array<std::uint8_t, kSumAreaSize> area{};
    const std::uint64_t areaStart = std::uint64_t{copierOffset} + kSumAreaStart;
    const std::uint64_t areaEnd = areaStart + kSumAreaSize;
    std::uint64_t sum = 0;
    const Status read = ReadBlocks(
        path, copierOffset, kSumBlockSize,
        [&](std::uint64_t position, std::span<const std::uint8_t> block, std::uint64_t length) {
            if (progress) {
                progress(position + 1, length);
            }
            const std::uint64_t end = position + block.size();
            for (std::uint64_t at = std::max(position, areaStart); at < std::min(end, areaEnd);
                 ++at) {
                area[static_cast<std::size_t>(at - areaStart)] =
                    block[static_cast<std::size_t>(at - position)];
            }
            sum += ByteSum(block);
            return true;
        });
    if (read != Error::None) {
        return read;
    }
    constexpr std::size_t kHeaderAt = offsets::kHeaderChecksum - kSumAreaStart;
    constexpr std::size_t kGlobalAt = offsets::kGlobalChecksum - kSumAreaStart;
    ChecksumState state;
    state.storedHeader = area[kHeaderAt];
    state.computedHeader = HeaderChecksum(ByteSpan(area.data(), kHeaderSumCount));
    state.storedGlobal = static_cast<std::uint16_t>(area[kGlobalAt] << 8 | area[kGlobalAt + 1]);
    // Leave out the stored global bytes and count the header checksum as it
    // will be after the repair. Unsigned wrap-around keeps the low 16 bits exact
    // for any file length.
    sum = sum - area[kGlobalAt] - area[kGlobalAt + 1] - state.storedHeader + state.computedHeader;
    state.computedGlobal = static_cast<std::uint16_t>(sum & 0xFFFF);
    return state;
}

Result<ChecksumState> RepairChecksums(const std::filesystem::path& path, std::uint32_t copierOffset,
                                      const SumProgress& progress) {
    auto state = VerifyChecksums(path, copierOffset, progress);
    if (!state || (state->headerOk() && state->globalOk())) {
        return state;
    }
    // Only the checksum bytes that change are written.
    const std::array<std::uint8_t, 3> after = {
        state->computedHeader, static_cast<std::uint8_t>(state->computedGlobal >> 8),
        static_cast<std::uint8_t>(state->computedGlobal & 0xFF)};
    if (Status s =
            WriteChangedAt(path, std::uint64_t{copierOffset} + offsets::kHeaderChecksum, after);
        s != Error::None) {
        return s;
    }
    return state;
}

ChecksumState RepairChecksumsInMemory(std::span<std::uint8_t> image) {
    ChecksumState state;
    if (image.size() < offsets::kHeaderEnd) {
        return state;
    }
    state.storedHeader = image[offsets::kHeaderChecksum];
    state.computedHeader =
        HeaderChecksum(ByteSpan(image).subspan(offsets::kTitle, kHeaderSumCount));
    state.storedGlobal = static_cast<std::uint16_t>(image[offsets::kGlobalChecksum] << 8 |
                                                    image[offsets::kGlobalChecksum + 1]);
    image[offsets::kHeaderChecksum] = state.computedHeader;
    state.computedGlobal = GlobalChecksum(image);
    image[offsets::kGlobalChecksum] = static_cast<std::uint8_t>(state.computedGlobal >> 8);
    image[offsets::kGlobalChecksum + 1] = static_cast<std::uint8_t>(state.computedGlobal & 0xFF);
    return state;
}

}  // namespace tarvik::core
