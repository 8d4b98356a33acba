#include "core/bps.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace tarvik::core {
namespace {

enum class Kind : std::uint8_t { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };

struct Step {
    Kind kind = Kind::SourceRead;
    std::uint64_t output = 0;  // target offset the action writes at
    std::uint64_t length = 0;
    std::uint64_t from = 0;  // patch offset (TargetRead), source or target offset (copies)
};

// Moves a relative offset (at most `limit`) by the signed step the patch
// encodes (magnitude shifted left by one, sign in the low bit); false when the
// result would leave [0, limit).
bool MoveRelative(std::uint64_t& offset, std::uint64_t encoded, std::uint64_t limit) {
    const std::uint64_t magnitude = encoded >> 1;
    if ((encoded & 1) != 0) {
        if (magnitude > offset) {
            return false;
        }
        offset -= magnitude;
        return offset < limit;
    }
    if (magnitude >= limit - offset) {
        return false;
    }
    offset += magnitude;
    return true;
}

// Walks every action from the patch's first one, checking it against the
// sizes, and hands each checked action to `visit`.
template <typename Visit>
Status Walk(const BpsPatch& h, ByteSpan patch, Visit&& visit) {
    const std::size_t end = h.bodyEnd;
    std::size_t pos = static_cast<std::size_t>(h.actionsOffset);
    std::uint64_t output = 0;
    std::uint64_t sourceRelative = 0;
    std::uint64_t targetRelative = 0;
    while (pos < end) {
        auto data = ReadNumber(patch, pos, end);
        if (!data) {
            return data.error();
        }
        Step step;
        step.kind = static_cast<Kind>(*data & 3);
        step.length = (*data >> 2) + 1;
        step.output = output;
        if (step.length > h.targetSize - output) {
            return Error::PatchWritesPastEnd;
        }
        switch (step.kind) {
            case Kind::SourceRead:
                if (output + step.length > h.sourceSize) {
                    return Error::PatchReadsOutsideSource;
                }
                step.from = output;
                break;
            case Kind::TargetRead:
                if (step.length > end - pos) {
                    return Error::PatchTruncated;
                }
                step.from = pos;
                pos += static_cast<std::size_t>(step.length);
                break;
            case Kind::SourceCopy: {
                auto move = ReadNumber(patch, pos, end);
                if (!move) {
                    return move.error();
                }
                // The offset may rest at the source's end; a copy from there reads nothing valid.
                if (!MoveRelative(sourceRelative, *move, h.sourceSize + 1) ||
                    step.length > h.sourceSize - sourceRelative) {
                    return Error::PatchReadsOutsideSource;
                }
                step.from = sourceRelative;
                sourceRelative += step.length;
                break;
            }
            case Kind::TargetCopy: {
                auto move = ReadNumber(patch, pos, end);
                if (!move) {
                    return move.error();
                }
                // Only bytes already written may be read; the copy goes byte by
                // byte, so it may overlap what it writes.
                if (!MoveRelative(targetRelative, *move, output)) {
                    return Error::PatchReadsOutsideTarget;
                }
                step.from = targetRelative;
                targetRelative += step.length;
                break;
            }
        }
        visit(step);
        output += step.length;
    }
    if (output != h.targetSize) {
        return Error::PatchEndsEarly;
    }
    return Error::None;
}

}  // namespace

Result<BpsPatch> ParseBps(ByteSpan patch) {
    auto frame = ReadPatchFrame(patch, "BPS1");
    if (!frame) {
        return frame.error();
    }
    BpsPatch h;
    static_cast<PatchFrame&>(h) = *frame;
    const std::size_t end = h.bodyEnd;
    std::size_t pos = h.bodyOffset;
    auto metadata = ReadNumber(patch, pos, end);
    if (!metadata) {
        return metadata.error();
    }
    if (*metadata > end - pos) {
        return Error::PatchTruncated;
    }
    h.metadataOffset = pos;
    h.metadataSize = *metadata;
    pos += static_cast<std::size_t>(*metadata);
    h.actionsOffset = pos;

    const Status status = Walk(h, patch, [&h](const Step& step) {
        ++h.actions;
        if (step.kind != Kind::SourceRead) {
            Widen(h.written, step.output, step.length);
        }
    });
    if (status != Error::None) {
        return status;
    }
    return h;
}

Bytes ApplyBps(const BpsPatch& parsed, ByteSpan patch, ByteSpan source) {
    assert(source.size() == parsed.sourceSize);
    Bytes target(static_cast<std::size_t>(parsed.targetSize));
    std::uint8_t* out = target.data();
    [[maybe_unused]] const Status status = Walk(parsed, patch, [&](const Step& step) {
        const auto at = static_cast<std::size_t>(step.output);
        const auto length = static_cast<std::size_t>(step.length);
        const auto from = static_cast<std::size_t>(step.from);
        switch (step.kind) {
            case Kind::SourceRead:
            case Kind::SourceCopy:
                std::memcpy(out + at, source.data() + from, length);
                break;
            case Kind::TargetRead:
                std::memcpy(out + at, patch.data() + from, length);
                break;
            case Kind::TargetCopy:
                if (from + length <= at) {
                    std::memcpy(out + at, out + from, length);
                } else {
                    // Overlapping: each byte may be one this copy just wrote.
                    for (std::size_t i = 0; i < length; ++i) {
                        out[at + i] = out[from + i];
                    }
                }
                break;
        }
    });
    assert(status == Error::None);
    return target;
}

}  // namespace tarvik::core
