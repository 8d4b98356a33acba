// Any two files: the IPS and BPS patches made from one to the other, applied
// with every check, give the second byte for byte. The first input byte
// says where the input splits into the two files.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/patch.h"

namespace {

namespace core = tarvik::core;

void RoundTrip(const core::Result<core::Bytes>& patch, core::ByteSpan original,
               core::ByteSpan modified) {
    if (!patch) {
        std::abort();
    }
    auto parsed = core::ParsePatch(*patch);
    if (!parsed) {
        std::abort();
    }
    auto applied = core::ApplyPatch(*parsed, *patch, original, {false, true});
    if (!applied || applied->result.size() != modified.size() ||
        !std::equal(modified.begin(), modified.end(), applied->result.begin())) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t rest = size - 1;
    const std::size_t split = rest == 0 ? 0 : data[0] * rest / 255;
    const core::ByteSpan original(data + 1, split);
    const core::ByteSpan modified(data + 1 + split, rest - split);
    RoundTrip(core::CreateIps(original, modified), original, modified);
    RoundTrip(core::CreateBps(original, modified), original, modified);
    return 0;
}
