// UPS patches of any shape: parsing must never read outside the patch; a
// parsed patch gives the declared size either way, and undoing what it did
// gives back every byte both sizes share.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/ups.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace core = tarvik::core;
    const core::ByteSpan patch(data, size);
    auto parsed = core::ParseUps(patch);
    if (!parsed) {
        return 0;
    }
    if (parsed->sourceSize > (1u << 20) || parsed->targetSize > (1u << 20)) {
        return 0;  // valid, but too large to apply quickly
    }
    core::Bytes source(static_cast<std::size_t>(parsed->sourceSize));
    for (std::size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    const core::Bytes target = core::ApplyUps(*parsed, patch, source, core::UpsDirection::Forward);
    if (target.size() != parsed->targetSize) {
        std::abort();
    }
    const core::Bytes back = core::ApplyUps(*parsed, patch, target, core::UpsDirection::Backward);
    if (back.size() != source.size()) {
        std::abort();
    }
    const std::size_t shared = std::min(source.size(), target.size());
    if (!std::equal(back.begin(), back.begin() + static_cast<std::ptrdiff_t>(shared),
                    source.begin())) {
        std::abort();
    }
    return 0;
}
