// Patches of the three common formats behind one interface: the format found
// from the first bytes, a summary for showing, and application with the
// checks each format allows (sizes and CRC32s for BPS and UPS, the direction
// of a UPS patch, an image behind a copier header).
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "core/bps.h"
#include "core/file_read.h"
#include "core/header.h"
#include "core/ips.h"
#include "core/patch_codec.h"
#include "core/result.h"
#include "core/ups.h"

namespace tarvik::core {

enum class PatchFormat { Ips, Bps, Ups };

// From the first bytes: "PATCH", "BPS1" or "UPS1".
std::optional<PatchFormat> DetectPatchFormat(ByteSpan patch);

// The smallest complete BPS and UPS patches: the magic, each declared size
// in one byte (BPS: the metadata size too) and the three CRC32s.
inline constexpr std::uint64_t kBpsMinLength = 19;
inline constexpr std::uint64_t kUpsMinLength = 18;

// What a patch of `format` looks like from outside, without parsing it: at
// least its smallest length and its magic at the start of `head` (its first
// bytes); an IPS patch also ends in "EOF" (`tail`: its last three bytes, not
// looked at for the others). A patch that passes can still be damaged;
// ParsePatch and the CRC32s are the full check.
bool PatchLooksComplete(PatchFormat format, std::uint64_t length, ByteSpan head, ByteSpan tail);

using ParsedPatch = std::variant<IpsPatch, BpsPatch, UpsPatch>;

// Detects the format and parses the whole patch; PatchUnknownFormat when it
// is none of the three, otherwise the format parser's own errors.
Result<ParsedPatch> ParsePatch(ByteSpan patch);

PatchFormat FormatOf(const ParsedPatch& parsed);

// What a patch says about itself; empty where the format does not say it.
struct PatchSummary {
    PatchFormat format = PatchFormat::Ips;
    std::uint64_t patchSize = 0;
    std::optional<std::uint64_t> sourceSize;
    std::optional<std::uint64_t> targetSize;  // IPS: the truncation length, if any
    std::optional<std::uint32_t> sourceCrc;
    std::optional<std::uint32_t> targetCrc;
    std::optional<std::uint32_t> patchCrc;          // as stored
    std::optional<std::uint32_t> computedPatchCrc;  // of the patch's bytes
    std::optional<std::uint64_t> metadataSize;      // BPS only
    std::uint64_t records = 0;                      // IPS records, BPS actions, UPS blocks
    std::optional<OffsetRange> written;             // first and last offset written
};
PatchSummary Summarize(const ParsedPatch& parsed, std::uint64_t patchSize);

enum class PatchChecksum {
    Source,  // the image the patch is applied to
    Target,  // the result
    Patch,   // the patch's own bytes
};

struct ChecksumMismatch {
    PatchChecksum which = PatchChecksum::Source;
    std::uint32_t expected = 0;  // what the patch says
    std::uint32_t actual = 0;    // what the bytes have
};

struct PatchOptions {
    bool ignoreChecksums = false;  // mismatching CRC32s are noted, not refused (sizes still are)
    bool exact = false;            // never look behind a copier header
};

struct PatchApplied {
    Bytes result;                           // the whole new file
    bool changed = false;                   // differs from the image
    std::uint32_t copierOffset = 0;         // 512: applied behind the copier header, which is kept
    bool backward = false;                  // a UPS patch applied from its target to its source
    std::vector<ChecksumMismatch> ignored;  // mismatches let through by ignoreChecksums
};

// Applies a parsed patch to an image in memory; nothing is written anywhere.
// A BPS or UPS patch needs the image's size and CRC32 to be its source's
// (UPS: or its target's, and then it is applied backward); when only the
// bytes behind a copier header fit, the patch goes there (not with `exact`).
// Errors: PatchWrongPatchChecksum, PatchWrongSourceSize,
// PatchWrongSourceChecksum, PatchWrongTargetChecksum (with ignoreChecksums
// the three checksum errors become notes in `ignored`), and for IPS
// PatchTruncationTooLong. A refused checksum is described in `*refused`.
Result<PatchApplied> ApplyPatch(const ParsedPatch& parsed, ByteSpan patch, ByteSpan image,
                                const PatchOptions& options, ChecksumMismatch* refused = nullptr);

}  // namespace tarvik::core
