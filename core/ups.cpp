#include "core/ups.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace tarvik::core {
namespace {

// Walks every block, checking it against the larger size, and hands each to
// `visit(offset, patchOffset, length)`: `length` XOR bytes at `patchOffset`
// apply from image offset `offset` on.
template <typename Visit>
Status Walk(const UpsPatch& h, ByteSpan patch, Visit&& visit) {
    const std::size_t end = h.bodyEnd;
    const std::uint64_t limit = std::max(h.sourceSize, h.targetSize);
    std::size_t pos = h.bodyOffset;
    std::uint64_t offset = 0;
    while (pos < end) {
        auto skip = ReadNumber(patch, pos, end);
        if (!skip) {
            return skip.error();
        }
        if (offset > limit || *skip > limit - offset) {
            return Error::PatchWritesPastEnd;
        }
        offset += *skip;
        const void* zero = std::memchr(patch.data() + pos, 0, end - pos);
        if (zero == nullptr) {
            return Error::PatchTruncated;
        }
        const auto length =
            static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - (patch.data() + pos));
        if (length > limit - offset) {
            return Error::PatchWritesPastEnd;
        }
        visit(offset, pos, length);
        // The zero byte stands for one unchanged byte.
        offset += length + 1;
        pos += length + 1;
    }
    return Error::None;
}

}  // namespace

Result<UpsPatch> ParseUps(ByteSpan patch) {
    auto frame = ReadPatchFrame(patch, "UPS1");
    if (!frame) {
        return frame.error();
    }
    UpsPatch h;
    static_cast<PatchFrame&>(h) = *frame;
    const Status status =
        Walk(h, patch, [&h](std::uint64_t offset, std::size_t, std::size_t length) {
            ++h.blocks;
            Widen(h.written, offset, length);
        });
    if (status != Error::None) {
        return status;
    }
    return h;
}

Bytes ApplyUps(const UpsPatch& parsed, ByteSpan patch, ByteSpan input, UpsDirection direction) {
    const bool forward = direction == UpsDirection::Forward;
    assert(input.size() == (forward ? parsed.sourceSize : parsed.targetSize));
    const auto outSize = static_cast<std::size_t>(forward ? parsed.targetSize : parsed.sourceSize);
    // Bytes past the input's end read as zero.
    Bytes out(outSize, 0);
    std::copy_n(input.begin(), std::min(outSize, input.size()), out.begin());
    [[maybe_unused]] const Status status =
        Walk(parsed, patch, [&](std::uint64_t offset, std::size_t from, std::size_t length) {
            // Bytes past the output's end belong to the other direction only.
            const auto at = static_cast<std::size_t>(std::min<std::uint64_t>(offset, outSize));
            const std::size_t count = std::min(length, outSize - at);
            for (std::size_t i = 0; i < count; ++i) {
                out[at + i] ^= patch[from + i];
            }
        });
    assert(status == Error::None);
    return out;
}

}  // namespace tarvik::core
