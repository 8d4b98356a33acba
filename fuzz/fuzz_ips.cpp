// Patches of any shape: parsing must never read past the patch, and applying
// a parsed patch must give exactly the length and bytes its records promise.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/ips.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tarvik::core::ByteSpan patch(data, size);
    auto parsed = tarvik::core::ParseIps(patch);
    if (!parsed) {
        return 0;
    }
    tarvik::core::Bytes image(1024, 0x5A);
    const std::uint64_t expected = parsed->resultLength(image.size());
    tarvik::core::ApplyIps(*parsed, patch, image);
    if (image.size() != expected) {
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
