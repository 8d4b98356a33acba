// UPS patches: "UPS1", the source and target sizes, blocks that each skip
// unchanged bytes and then XOR bytes up to a zero byte, then the CRC32s of
// the source, the target and the patch. The XOR makes a patch work both
// ways: applied to its target it gives back the source. Parsed and checked
// completely before anything is applied.
#pragma once

#include <cstdint>
#include <optional>

#include "core/file_read.h"
#include "core/header.h"
#include "core/patch_codec.h"
#include "core/result.h"

namespace tarvik::core {

struct UpsPatch : PatchFrame {
    std::uint64_t blocks = 0;
    std::optional<OffsetRange> written;  // offsets of the bytes the blocks change
};

// Parses the header and walks every block: PatchTruncated when the patch ends
// early (a block without its zero byte included), PatchNumberOverflow,
// PatchSizeTooLarge for a declared size above kPatchSizeLimit,
// PatchWritesPastEnd for a block that reaches beyond both sizes. Checksums
// are not compared here.
Result<UpsPatch> ParseUps(ByteSpan patch);

enum class UpsDirection {
    Forward,   // source to target
    Backward,  // target back to source
};

// Applies the blocks to `input`, which has the source's size (Forward) or the
// target's (Backward); gives the other. `parsed` comes from ParseUps(patch).
Bytes ApplyUps(const UpsPatch& parsed, ByteSpan patch, ByteSpan input, UpsDirection direction);

}  // namespace tarvik::core
