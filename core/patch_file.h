// A patch file applied to an image file, the one way every front end does
// it: the patch read within the limit of its format and checked completely,
// the image read, the patch applied in memory with every check its format
// allows (sizes and CRC32s for BPS and UPS, behind a copier header when only
// the bytes behind it fit), and only then the image given its new content,
// all at once or not at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/file_read.h"
#include "core/patch.h"
#include "core/result.h"

namespace tarvik::core {

// Larger patch files are refused unread: even a patch of one-byte actions
// for a result at the size limit stays under this.
inline constexpr std::uint64_t kPatchFileLimit = std::uint64_t{512} << 20;
// IPS offsets reach 16 MiB; a patch twice that rewrites everything twice.
// Its records are held in memory, so the limit bounds that too.
inline constexpr std::uint64_t kIpsPatchFileLimit = std::uint64_t{32} << 20;
// Images: the size limit, and room for a copier header in front.
inline constexpr std::uint64_t kPatchImageLimit = kPatchSizeLimit + 512;

// A whole input file, for reading; one over `limit` bytes is refused unread
// (FileTooLarge).
Result<FileView> ReadLimited(const std::filesystem::path& path, std::uint64_t limit);

// A patch file, held to the limit of its format (found from its first
// bytes), which is put in `limit`.
Result<FileView> ReadPatchFile(const std::filesystem::path& path, std::uint64_t& limit);

// The step of a patch run that failed.
enum class PatchStep {
    ReadPatch,   // the patch file could not be read, or is over its limit
    ParsePatch,  // the patch is of no known format, damaged or cut short
    ReadImage,   // the image could not be read, or is over its limit
    Apply,       // the patch's checks refused the image (or an IPS length)
    Write,       // the image could not be given its new content; it is as it was
};

// Why a patch run failed, with what the front ends need to say it.
struct PatchFailure {
    PatchStep step = PatchStep::ReadPatch;
    Error error = Error::None;
    std::uint64_t limit = 0;              // FileTooLarge: the limit of the file refused
    std::optional<PatchFormat> format;    // from ParsePatch on (none: no known format)
    std::optional<PatchSummary> summary;  // from ReadImage on
    std::uint64_t imageSize = 0;          // from Apply on
    ChecksumMismatch mismatch;            // the refused CRC32 (Apply, checksum errors)
};

// A patch applied to an image in memory.
struct PatchedImage {
    PatchSummary summary;
    std::uint64_t imageSize = 0;
    PatchApplied applied;  // the new content, where it went, what was let through
};

// Reads and checks the whole patch, then reads the image and applies the
// patch to it in memory. Nothing is written. With `only`, a patch of another
// format is refused before it is parsed (ParsePatch, PatchUnknownFormat).
Result<PatchedImage, PatchFailure> PreparePatch(const std::filesystem::path& patchPath,
                                                const std::filesystem::path& imagePath,
                                                const PatchOptions& options,
                                                std::optional<PatchFormat> only = std::nullopt);

// PreparePatch, then the image given the result through RewriteFile when it
// changed (PatchStep::Write when that fails: the image is as it was).
Result<PatchedImage, PatchFailure> ApplyPatchFile(const std::filesystem::path& patchPath,
                                                  const std::filesystem::path& imagePath,
                                                  const PatchOptions& options,
                                                  std::optional<PatchFormat> only = std::nullopt);

}  // namespace tarvik::core
