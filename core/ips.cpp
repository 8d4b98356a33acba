/*
 * Parses IPS patches and applies them to whole images held in memory. ParseIps walks the patch
 * once into IpsRecord entries that refer back into the patch bytes by dataOffset, so the same
 * patch span must be passed again when applying. ApplyTracked grows the image to the furthest end
 * any record reaches, applies the records in order and reports whether any byte differed. LoadIps
 * holds at most kMaxHeldLength bytes of a patch. ApplyIpsFile chains load, whole-image read, apply
 * and RewriteFile, and skips the write when nothing changed.
 */
#include "core/ips.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/file_write.h"

namespace tarvik::core {
namespace {

constexpr std::uint8_t kMagic[] = {'P', 'A', 'T', 'C', 'H'};
constexpr std::size_t kMagicSize = sizeof kMagic;
static_assert(kMagicSize == kIpsMagicLength);
constexpr std::uint32_t kEofMarker = 0x454F46;  // "EOF"

// End of the range a record writes; a run of length 0 writes nothing.
std::uint64_t RecordEnd(const IpsRecord& r) {
    // A record with literal data writes `size` bytes, otherwise it is a run: offset 0x100 with a
    // run of 16 ends at 0x110, and a zero-length run ends at 0, so it never lengthens the image.
    const std::uint32_t length = r.size > 0 ? r.size : r.runLength;
    return length == 0 ? 0 : std::uint64_t{r.offset} + length;
}

// Applies the records and reports whether any byte of the image changed, so
// that an image the patch leaves as it was need not be written.
Result<bool> ApplyTracked(const IpsPatch& parsed, ByteSpan patch, Bytes& image,
                          std::uint64_t maxLength, const IpsProgress& progress) {
    const std::size_t oldSize = image.size();
    const std::uint64_t newLength = parsed.resultLength(oldSize);
    // The limit applies only to growth; an image already past maxLength can still be patched
    // within its length.
    if (newLength > oldSize && newLength > maxLength) {
        return Error::TooLarge;
    }
    const auto newSize = static_cast<std::size_t>(newLength);
    // A change of length counts as a change even if no record alters a byte.
    bool changed = newSize != oldSize;
    try {
        // Bytes between the old end and a record past it are filled with zero.
        image.resize(newSize, 0);
    } catch (const std::bad_alloc&) {
        return Error::OutOfMemory;
    }
    for (const IpsRecord& r : parsed.records) {
        // In bounds because newSize is at least every record's end.
        std::uint8_t* dst = image.data() + r.offset;
        if (r.size > 0) {
            const std::uint8_t* src = patch.data() + r.dataOffset;
            // Comparison runs only until the first difference; after that, records are just
            // copied.
            if (!changed && std::memcmp(dst, src, r.size) != 0) {
                changed = true;
            }
            std::memcpy(dst, src, r.size);
        } else if (r.runLength > 0) {
            if (!changed) {
                changed = std::any_of(dst, dst + r.runLength,
                                      [&r](std::uint8_t b) { return b != r.runValue; });
            }
            std::memset(dst, r.runValue, r.runLength);
        }
        if (progress) {
            progress(r.consumed, parsed.patchLength);
        }
    }
    if (progress) {
        // The "EOF" marker counts as consumed too.
        const std::uint64_t last = parsed.records.empty() ? 0 : parsed.records.back().consumed;
        // Records that consumed 20 bytes end at 23; a patch with no records reports 3.
        progress(last + 3, parsed.patchLength);
    }
    return changed;
}

}  // namespace

// A check without parsing: minimum length, the magic at the head, and a tail that is exactly the
// three EOF bytes.
bool IpsLooksComplete(std::uint64_t length, ByteSpan head, ByteSpan tail) {
    constexpr std::uint8_t kEofText[] = {'E', 'O', 'F'};
    return length >= kIpsMinLength && head.size() >= kMagicSize &&
           std::equal(kMagic, kMagic + kMagicSize, head.begin()) &&
           tail.size() == sizeof kEofText && std::equal(tail.begin(), tail.end(), kEofText);
}

std::uint64_t IpsPatch::resultLength(std::uint64_t imageLength) const {
    std::uint64_t length = imageLength;
    for (const IpsRecord& r : records) {
        // Never below the image's own length, so this never shrinks an image.
        length = std::max(length, RecordEnd(r));
    }
    return length;
}

Result<IpsPatch> ParseIps(ByteSpan patch) {
    if (patch.size() < kMagicSize || !std::equal(kMagic, kMagic + kMagicSize, patch.begin())) {
        return Error::PatchBadMagic;
    }
    IpsPatch parsed;
    parsed.patchLength = patch.size();
    std::size_t pos = kMagicSize;
    // Compares what remains, and every advance of pos is checked first, so parsing never reads
    // past the patch.
    auto has = [&](std::size_t n) { return patch.size() - pos >= n; };
    for (;;) {
        if (!has(3)) {
            return Error::PatchTruncated;
        }
        // Offsets are three bytes, high first: 00 01 50 gives 0x150.
        const std::uint32_t offset =
            std::uint32_t{patch[pos]} << 16 | std::uint32_t{patch[pos + 1]} << 8 | patch[pos + 2];
        pos += 3;
        if (offset == kEofMarker) {
            // Only exactly three trailing bytes are read as a truncation length; any other count
            // leaves truncateTo as it was.
            if (patch.size() - pos == 3) {
                parsed.truncateTo = std::uint32_t{patch[pos]} << 16 |
                                    std::uint32_t{patch[pos + 1]} << 8 | patch[pos + 2];
            }
            break;  // anything else after the marker is ignored
        }
        if (!has(2)) {
            return Error::PatchTruncated;
        }
        IpsRecord r;
        r.offset = offset;
        // Size 0 marks a run record: a two-byte length and then the fill value.
        r.size = static_cast<std::uint16_t>(patch[pos] << 8 | patch[pos + 1]);
        pos += 2;
        if (r.size > 0) {
            if (!has(r.size)) {
                return Error::PatchTruncated;
            }
            // The data stays in the patch; only its position is kept.
            r.dataOffset = static_cast<std::uint32_t>(pos);
            pos += r.size;
        } else {
            if (!has(3)) {
                return Error::PatchTruncated;
            }
            r.runLength = static_cast<std::uint16_t>(patch[pos] << 8 | patch[pos + 1]);
            r.runValue = patch[pos + 2];
            pos += 3;
        }
        // Bytes after the magic up to the end of this record: a first record with 2 data bytes
        // gives 3 + 2 + 2 = 7.
        r.consumed = pos - kMagicSize;
        try {
            parsed.records.push_back(r);
        } catch (const std::bad_alloc&) {
            return Error::OutOfMemory;
        }
    }
    return parsed;
}

Result<bool> ApplyIps(const IpsPatch& parsed, ByteSpan patch, Bytes& image,
                      std::uint64_t maxLength) {
    return ApplyTracked(parsed, patch, image, maxLength, {});
}

Result<IpsPatchFile> LoadIps(const std::filesystem::path& patchPath) {
    auto length = FileLength(patchPath);
    if (!length) {
        return length.error();
    }
    // A longer patch is read only up to kMaxHeldLength bytes.
    auto bytes = *length > kMaxHeldLength
                     ? ReadAt(patchPath, 0, static_cast<std::size_t>(kMaxHeldLength))
                     : ReadAll(patchPath);
    if (!bytes) {
        return bytes.error();
    }
    auto parsed = ParseIps(*bytes);
    if (!parsed) {
        const bool cut = bytes->size() >= kMaxHeldLength;
        // A held patch that ran out mid-record may have been cut by the read limit, so that case
        // reports TooLarge instead of PatchTruncated.
        return cut && parsed.error() == Error::PatchTruncated ? Error::TooLarge : parsed.error();
    }
    return IpsPatchFile{std::move(bytes.value()), std::move(parsed.value())};
}

Status ApplyIpsFile(const std::filesystem::path& patchPath, const std::filesystem::path& imagePath,
                    const IpsProgress& progress) {
    auto patch = LoadIps(patchPath);
    if (!patch) {
        return patch.error();
    }
    auto image = ReadAll(imagePath);
    if (!image) {
        return image.error();
    }
    auto changed = ApplyTracked(patch->parsed, patch->bytes, *image, kMaxHeldLength, progress);
    if (!changed) {
        return changed.error();
    }
    // An unchanged image is not written at all.
    return *changed ? RewriteFile(imagePath, *image) : Error::None;
}

}  // namespace tarvik::core
