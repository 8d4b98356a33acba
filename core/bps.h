// BPS patches: "BPS1", the source, target and metadata sizes, the metadata, a
// stream of actions that build the target from the source, the patch's own
// bytes and the target built so far, then the CRC32s of the source, the target
// and the patch. Parsed and checked completely before anything is applied.
#pragma once

#include <cstdint>
#include <optional>

#include "core/file_read.h"
#include "core/header.h"
#include "core/patch_codec.h"
#include "core/result.h"

namespace tarvik::core {

struct BpsPatch : PatchFrame {
    std::uint64_t metadataOffset = 0;  // where the metadata starts in the patch
    std::uint64_t metadataSize = 0;
    std::uint64_t actionsOffset = 0;  // where the first action starts in the patch
    std::uint64_t actions = 0;
    // Target offsets made by anything but a source read at the same offset.
    std::optional<OffsetRange> written;
};

// Parses the header and walks every action, checking each against the sizes:
// PatchTruncated when the patch ends early, PatchNumberOverflow,
// PatchSizeTooLarge for a declared size above kPatchSizeLimit,
// PatchReadsOutsideSource, PatchReadsOutsideTarget, PatchWritesPastEnd when an
// action runs past the target size, PatchEndsEarly when the actions stop short
// of it. Checksums are not compared here.
Result<BpsPatch> ParseBps(ByteSpan patch);

// Builds the target. `parsed` comes from ParseBps(patch) and `source` has
// parsed.sourceSize bytes.
Bytes ApplyBps(const BpsPatch& parsed, ByteSpan patch, ByteSpan source);

// Makes a BPS patch that turns `source` into `target`, finding data the target
// shares with the source at the same place, moved elsewhere, or repeated from
// earlier in the target. PatchSizeTooLarge above kPatchSizeLimit.
Result<Bytes> CreateBps(ByteSpan source, ByteSpan target);

}  // namespace tarvik::core
