// Patches of any shape, parsed and applied in memory to a small image: the
// parse must keep inside the patch, and applying must give exactly the length
// and bytes its records promise, or leave the image alone when the result
// would pass the bound. No file is touched and no image grows past 64 KiB,
// so each input costs microseconds.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/ips.h"

namespace {

using namespace tarvik::core;

constexpr std::uint64_t kBound = 64 * 1024;

// 4 KiB of bytes that differ from their neighbours, so that a write shows.
const Bytes& Original() {
    static const Bytes image = [] {
        Bytes bytes(4096);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
        }
        return bytes;
    }();
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteSpan patch(data, size);
    auto parsed = ParseIps(patch);
    if (!parsed) {
        return 0;
    }
    for (const IpsRecord& r : parsed->records) {
        if (r.size > 0 && std::uint64_t{r.dataOffset} + r.size > size) {
            std::abort();
        }
    }
    Bytes image = Original();
    const std::uint64_t expected = parsed->resultLength(image.size());
    const auto changed = ApplyIps(*parsed, patch, image, kBound);
    if (expected > kBound) {
        // Refused before anything was allocated or written.
        if (changed.error() != Error::TooLarge || image != Original()) {
            std::abort();
        }
        return 0;
    }
    if (!changed || image.size() != expected) {
        std::abort();
    }
    // A change that went unreported would never reach the file.
    if (image != Original() && !*changed) {
        std::abort();
    }
    // The last record to touch a byte wins; check the final record's bytes.
    if (!parsed->records.empty()) {
        const auto& r = parsed->records.back();
        if (r.size > 0 && std::memcmp(image.data() + r.offset, data + r.dataOffset, r.size) != 0) {
            std::abort();
        }
        for (std::uint32_t i = 0; r.size == 0 && i < r.runLength; ++i) {
            if (image[r.offset + i] != r.runValue) {
                std::abort();
            }
        }
    }
    return 0;
}
