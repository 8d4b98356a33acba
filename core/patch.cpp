/*
 * Gives the IPS, BPS and UPS formats one path: the magic picks the parser, and the result is kept
 * in a variant whose alternatives follow PatchFormat's order. IPS is applied to a copy of the
 * image and then cut to its truncation length. BPS and UPS go through ApplyChecked, which checks
 * the patch's CRC32, uses FindFit to find where and which way the image fits, builds the result
 * and checks its CRC32. Each mismatch passes through Refuse, which either stops application or,
 * under ignoreChecksums, records the mismatch and goes on.
 */
#include "core/patch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "core/crc32.h"

namespace tarvik::core {
namespace {

constexpr std::uint32_t kCopierHeaderSize = 512;

bool StartsWith(ByteSpan bytes, std::string_view magic) {
    return bytes.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// A size and CRC32 an image may have for the patch to apply, and which way
// it then applies.
struct Expectation {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    // True when this size and CRC32 belong to the patch's target, so that matching them means
    // applying the patch in reverse.
    bool backward = false;
};

struct Fit {
    std::uint32_t offset = 0;  // 0, or 512 behind a copier header
    bool backward = false;
    // False when only the size matched; actualCrc then holds the image's CRC32 for the mismatch
    // report.
    bool crcMatches = false;
    std::uint32_t actualCrc = 0;
};

// Where in the image, and which way, the patch fits: first by size and CRC32
// (the whole image before the bytes behind a copier header), then, for a
// checksum message or --ignore-checksums, by size alone.
std::optional<Fit> FindFit(ByteSpan image, std::span<const Expectation> expectations, bool exact) {
    // Offset 0 is always tried first. 512 is added only without exact, and only when
    // CopierOffsetFor gives it for this image size.
    std::array<std::uint32_t, 2> offsets = {0, 0};
    std::size_t offsetCount = 1;
    if (!exact && CopierOffsetFor(image.size()) == kCopierHeaderSize) {
        offsets[offsetCount++] = kCopierHeaderSize;
    }
    // Each CRC32 is computed at most once, and only after a size matches (the && stops it
    // otherwise), since it reads the whole image behind the offset.
    std::array<std::optional<std::uint32_t>, 2> crcs;
    auto crcAt = [&](std::size_t i) {
        if (!crcs[i]) {
            crcs[i] = Crc32(image.subspan(offsets[i]));
        }
        return *crcs[i];
    };
    for (std::size_t i = 0; i < offsetCount; ++i) {
        for (const Expectation& e : expectations) {
            // Offsets are tried in order, so a full match at 0 is taken before one at 512, and an
            // earlier expectation before a later one.
            if (image.size() - offsets[i] == e.size && crcAt(i) == e.crc) {
                return Fit{offsets[i], e.backward, true, e.crc};
            }
        }
    }
    // Reached only when no CRC32 matched: the first size match is taken with the image's actual
    // CRC32, and the caller decides whether to refuse it.
    for (std::size_t i = 0; i < offsetCount; ++i) {
        for (const Expectation& e : expectations) {
            if (image.size() - offsets[i] == e.size) {
                return Fit{offsets[i], e.backward, false, crcAt(i)};
            }
        }
    }
    return std::nullopt;
}

// A mismatch is refused, or noted when checksums are ignored.
bool Refuse(const ChecksumMismatch& mismatch, const PatchOptions& options, PatchApplied& applied,
            ChecksumMismatch* refused) {
    if (options.ignoreChecksums) {
        applied.ignored.push_back(mismatch);
        return false;
    }
    if (refused != nullptr) {
        *refused = mismatch;
    }
    return true;
}

// The checks and the application shared by BPS and UPS: the patch's own
// CRC32, where the image fits, the result's CRC32.
template <typename Build>
Result<PatchApplied> ApplyChecked(ByteSpan image, std::uint32_t patchCrc,
                                  std::uint32_t computedPatchCrc,
                                  std::span<const Expectation> expectations,
                                  const PatchOptions& options, ChecksumMismatch* refused,
                                  const Build& build) {
    PatchApplied applied;
    // The patch's own CRC32 is checked before anything else, so a damaged patch is refused
    // whatever the image is.
    if (patchCrc != computedPatchCrc &&
        Refuse({PatchChecksum::Patch, patchCrc, computedPatchCrc}, options, applied, refused)) {
        return Error::PatchWrongPatchChecksum;
    }
    const auto fit = FindFit(image, expectations, options.exact);
    // Sizes are never ignored: an image that matches no size is an error even under
    // ignoreChecksums.
    if (!fit) {
        return Error::PatchWrongSourceSize;
    }
    if (!fit->crcMatches) {
        // With one expectation per direction, as both callers pass, the first of the fit's
        // direction is the one FindFit matched. Its CRC32 is what the mismatch reports as
        // expected.
        const Expectation& e =
            *std::find_if(expectations.begin(), expectations.end(),
                          [&](const Expectation& x) { return x.backward == fit->backward; });
        if (Refuse({PatchChecksum::Source, e.crc, fit->actualCrc}, options, applied, refused)) {
            return Error::PatchWrongSourceChecksum;
        }
    }
    applied.copierOffset = fit->offset;
    applied.backward = fit->backward;
    std::uint32_t expectedCrc = 0;
    // build sets expectedCrc because that value depends on the direction: a backward UPS result
    // must match the source CRC32.
    Bytes built = build(image.subspan(fit->offset), fit->backward, expectedCrc);
    const std::uint32_t builtCrc = Crc32(built);
    if (builtCrc != expectedCrc &&
        Refuse({PatchChecksum::Target, expectedCrc, builtCrc}, options, applied, refused)) {
        return Error::PatchWrongTargetChecksum;
    }
    // Behind a copier header only the bytes after offset 512 are patched; the header is copied
    // unchanged in front of them, so the result is the whole file.
    if (fit->offset == 0) {
        applied.result = std::move(built);
    } else {
        applied.result.reserve(fit->offset + built.size());
        applied.result.assign(image.begin(), image.begin() + fit->offset);
        applied.result.insert(applied.result.end(), built.begin(), built.end());
    }
    return applied;
}

bool SameBytes(ByteSpan a, ByteSpan b) {
    // Empty spans skip memcmp, whose pointers must not be null even when the size is zero.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace

std::optional<PatchFormat> DetectPatchFormat(ByteSpan patch) {
    if (StartsWith(patch, "PATCH")) {
        return PatchFormat::Ips;
    }
    if (StartsWith(patch, "BPS1")) {
        return PatchFormat::Bps;
    }
    if (StartsWith(patch, "UPS1")) {
        return PatchFormat::Ups;
    }
    return std::nullopt;
}

bool PatchLooksComplete(PatchFormat format, std::uint64_t length, ByteSpan head, ByteSpan tail) {
    switch (format) {
        case PatchFormat::Ips:
            return IpsLooksComplete(length, head, tail);
        case PatchFormat::Bps:
            return length >= kBpsMinLength && StartsWith(head, "BPS1");
        case PatchFormat::Ups:
            return length >= kUpsMinLength && StartsWith(head, "UPS1");
    }
    return false;
}

Result<ParsedPatch> ParsePatch(ByteSpan patch) {
    const auto format = DetectPatchFormat(patch);
    if (!format) {
        return Error::PatchUnknownFormat;
    }
    auto wrap = [](auto parsed) -> Result<ParsedPatch> {
        if (!parsed) {
            return parsed.error();
        }
        return ParsedPatch(std::move(parsed.value()));
    };
    switch (*format) {
        case PatchFormat::Ips:
            return wrap(ParseIps(patch));
        case PatchFormat::Bps:
            return wrap(ParseBps(patch));
        case PatchFormat::Ups:
            return wrap(ParseUps(patch));
    }
    return Error::PatchUnknownFormat;
}

PatchFormat FormatOf(const ParsedPatch& parsed) {
    // This holds only while the variant lists IpsPatch, BpsPatch and UpsPatch in PatchFormat's
    // order, so that index 0, 1 or 2 is the matching value.
    return static_cast<PatchFormat>(parsed.index());
}

PatchSummary Summarize(const ParsedPatch& parsed, std::uint64_t patchSize) {
    PatchSummary s;
    s.format = FormatOf(parsed);
    s.patchSize = patchSize;
    if (const auto* ips = std::get_if<IpsPatch>(&parsed)) {
        s.records = ips->records.size();
        if (ips->truncateTo) {
            s.targetSize = *ips->truncateTo;
        }
        for (const IpsRecord& r : ips->records) {
            // Run records have size 0 and cover runLength bytes, so each record's span starts at
            // its offset with whichever count applies.
            Widen(s.written, r.offset, r.size > 0 ? r.size : r.runLength);
        }
    } else {
        // BpsPatch and UpsPatch both carry their sizes and CRC32s through PatchFrame; since this
        // is not IPS, one of the two lookups yields a frame.
        const PatchFrame* frame = std::get_if<BpsPatch>(&parsed);
        if (frame == nullptr) {
            frame = std::get_if<UpsPatch>(&parsed);
        }
        s.sourceSize = frame->sourceSize;
        s.targetSize = frame->targetSize;
        s.sourceCrc = frame->sourceCrc;
        s.targetCrc = frame->targetCrc;
        s.patchCrc = frame->patchCrc;
        s.computedPatchCrc = frame->computedPatchCrc;
        if (const auto* bps = std::get_if<BpsPatch>(&parsed)) {
            s.metadataSize = bps->metadataSize;
            s.records = bps->actions;
            s.written = bps->written;
        } else if (const auto* ups = std::get_if<UpsPatch>(&parsed)) {
            s.records = ups->blocks;
            s.written = ups->written;
        }
    }
    return s;
}

Result<PatchApplied> ApplyPatch(const ParsedPatch& parsed, ByteSpan patch, ByteSpan image,
                                const PatchOptions& options, ChecksumMismatch* refused) {
    Result<PatchApplied> outcome = Error::PatchUnknownFormat;
    if (const auto* ips = std::get_if<IpsPatch>(&parsed)) {
        PatchApplied applied;
        // IPS works on a copy, so the caller's image stays untouched even when applying fails
        // partway.
        applied.result.assign(image.begin(), image.end());
        // IPS offsets reach 16 MiB and a bit, well inside what the core holds.
        if (auto grown = ApplyIps(*ips, patch, applied.result); !grown) {
            return grown.error();
        }
        // Truncation comes after all records. Example: records leaving 0x100010 bytes and a
        // truncateTo of 0x100000 cut 16 bytes; a truncateTo of 0x100020 would lengthen the result
        // and is refused.
        if (ips->truncateTo) {
            // The extension only cuts; a result it would lengthen is not what the patch meant.
            if (*ips->truncateTo > applied.result.size()) {
                return Error::PatchTruncationTooLong;
            }
            applied.result.resize(*ips->truncateTo);
        }
        outcome = std::move(applied);
    } else if (const auto* bps = std::get_if<BpsPatch>(&parsed)) {
        const Expectation expectations[] = {{bps->sourceSize, bps->sourceCrc, false}};
        outcome = ApplyChecked(image, bps->patchCrc, bps->computedPatchCrc, expectations, options,
                               refused, [&](ByteSpan source, bool, std::uint32_t& expectedCrc) {
                                   expectedCrc = bps->targetCrc;
                                   return ApplyBps(*bps, patch, source);
                               });
    } else if (const auto* ups = std::get_if<UpsPatch>(&parsed)) {
        // An image that matches the UPS target selects the backward expectation, so the same patch
        // undoes itself.
        const Expectation expectations[] = {{ups->sourceSize, ups->sourceCrc, false},
                                            {ups->targetSize, ups->targetCrc, true}};
        outcome = ApplyChecked(
            image, ups->patchCrc, ups->computedPatchCrc, expectations, options, refused,
            [&](ByteSpan input, bool backward, std::uint32_t& expectedCrc) {
                expectedCrc = backward ? ups->sourceCrc : ups->targetCrc;
                return ApplyUps(*ups, patch, input,
                                backward ? UpsDirection::Backward : UpsDirection::Forward);
            });
    }
    if (outcome) {
        // Decided by comparing bytes for every format, so a patch that writes only the values
        // already there reports no change.
        outcome->changed = !SameBytes(outcome->result, image);
    }
    return outcome;
}

}  // namespace tarvik::core
