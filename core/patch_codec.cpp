/*
 * Reads the frame that BPS and UPS patches share. It checks the magic, then reads the two declared
 * sizes that follow it, then takes the three CRC32s from the last twelve bytes. It also computes
 * the patch's own CRC32 so that the caller can compare it.
 */
#include "core/patch_codec.h"

#include <algorithm>

#include "core/crc32.h"

namespace tarvik::core {

Result<PatchFrame> ReadPatchFrame(ByteSpan patch, std::string_view magic) {
    constexpr std::size_t kFooter = 12;
    if (patch.size() < magic.size() ||
        !std::equal(magic.begin(), magic.end(), patch.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; })) {
        return Error::PatchUnknownFormat;
    }
    // Magic plus the 12-byte footer is the least accepted here; a patch exactly that long still
    // fails with PatchTruncated, because each size needs at least one byte before bodyEnd.
    if (patch.size() < magic.size() + kFooter) {
        return Error::PatchTruncated;
    }
    PatchFrame frame;
    frame.bodyEnd = patch.size() - kFooter;
    std::size_t pos = magic.size();
    for (std::uint64_t* size : {&frame.sourceSize, &frame.targetSize}) {
        auto value = ReadNumber(patch, pos, frame.bodyEnd);
        if (!value) {
            return value.error();
        }
        if (*value > kPatchSizeLimit) {
            return Error::PatchSizeTooLarge;
        }
        *size = *value;
    }
    frame.bodyOffset = pos;
    frame.sourceCrc = ReadLe32(patch, frame.bodyEnd);
    frame.targetCrc = ReadLe32(patch, frame.bodyEnd + 4);
    frame.patchCrc = ReadLe32(patch, frame.bodyEnd + 8);
    // The CRC covers all but the stored patch CRC, including the source and target CRCs in the
    // footer.
    frame.computedPatchCrc = Crc32(patch.first(patch.size() - 4));
    return frame;
}

}  // namespace tarvik::core
