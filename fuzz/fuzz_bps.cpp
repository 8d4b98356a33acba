// BPS patches of any shape: parsing must never read outside the patch, and a
// parsed patch must build exactly the target size it declares, from a source
// of the size it declares, without reading outside either.
#include <cstdint>
#include <cstdlib>

#include "core/bps.h"
#include "core/patch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace core = tarvik::core;
    const core::ByteSpan patch(data, size);
    auto parsed = core::ParseBps(patch);
    if (!parsed) {
        return 0;
    }
    if (parsed->sourceSize > (1u << 20) || parsed->targetSize > (1u << 20)) {
        return 0;  // valid, but too large to apply quickly
    }
    const core::Bytes source(static_cast<std::size_t>(parsed->sourceSize), 0x5A);
    const core::Bytes target = core::ApplyBps(*parsed, patch, source);
    if (target.size() != parsed->targetSize) {
        std::abort();
    }
    // Through the checking front door, checksums ignored: the same bytes.
    auto any = core::ParsePatch(patch);
    auto applied = core::ApplyPatch(*any, patch, source, {true, true});
    if (!applied || applied->result != target) {
        std::abort();
    }
    return 0;
}
