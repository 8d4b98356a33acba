/*
 * Runs one patch of an image file. The patch is read within its format's limit and parsed
 * completely; only then is the image read under kPatchImageLimit and the patch applied in memory.
 * One PatchFailure is filled in step by step, so each early return reports the step reached and
 * whatever limit, format and summary were known then. ApplyPatchFile adds the write, through
 * RewriteFile, and only when the applied result says the image changed.
 */
#include "core/patch_file.h"

#include <utility>

#include "core/file_write.h"

namespace tarvik::core {

namespace fs = std::filesystem;

Result<FileView> ReadLimited(const fs::path& path, std::uint64_t limit) {
    auto length = FileLength(path);
    if (!length) {
        return length.error();
    }
    if (*length > limit) {
        return Error::FileTooLarge;
    }
    auto view = FileView::Open(path);
    // The length was checked before opening, so the opened bytes are checked again in case the
    // file grew in between; a failed Open is returned with its own error.
    if (view && view->bytes().size() > limit) {
        return Error::FileTooLarge;  // grew meanwhile
    }
    return view;
}

Result<FileView> ReadPatchFile(const fs::path& path, std::uint64_t& limit) {
    // Five bytes, the length of "PATCH", are enough to choose between the IPS limit and the larger
    // BPS/UPS one.
    auto head = ReadAt(path, 0, 5);
    if (!head) {
        return head.error();
    }
    limit = DetectPatchFormat(*head) == PatchFormat::Ips ? kIpsPatchFileLimit : kPatchFileLimit;
    return ReadLimited(path, limit);
}

Result<PatchedImage, PatchFailure> PreparePatch(const fs::path& patchPath,
                                                const fs::path& imagePath,
                                                const PatchOptions& options,
                                                std::optional<PatchFormat> only) {
    PatchFailure failure;
    // The whole patch is read and checked before the image is read.
    auto patchFile = ReadPatchFile(patchPath, failure.limit);
    if (!patchFile) {
        failure.error = patchFile.error();
        return failure;
    }
    const ByteSpan patch = patchFile->bytes();
    // Until here step keeps its default ReadPatch, which is what a read failure above reports.
    failure.step = PatchStep::ParsePatch;
    failure.format = DetectPatchFormat(patch);
    if (only && failure.format != only) {
        failure.error = Error::PatchUnknownFormat;
        return failure;
    }
    auto parsed = ParsePatch(patch);
    if (!parsed) {
        failure.error = parsed.error();
        return failure;
    }
    failure.step = PatchStep::ReadImage;
    // The summary and the image limit are set before the image is read, so a ReadImage failure
    // such as FileTooLarge reports kPatchImageLimit and not the patch's limit.
    failure.summary = Summarize(*parsed, patch.size());
    failure.limit = kPatchImageLimit;
    auto imageFile = ReadLimited(imagePath, kPatchImageLimit);
    if (!imageFile) {
        failure.error = imageFile.error();
        return failure;
    }
    const ByteSpan image = imageFile->bytes();
    failure.step = PatchStep::Apply;
    failure.imageSize = image.size();
    // failure.mismatch is handed over so that ApplyPatch can record a refused CRC32 for the front
    // ends.
    auto applied = ApplyPatch(*parsed, patch, image, options, &failure.mismatch);
    if (!applied) {
        failure.error = applied.error();
        return failure;
    }
    return PatchedImage{*failure.summary, image.size(), std::move(applied.value())};
}

Result<PatchedImage, PatchFailure> ApplyPatchFile(const fs::path& patchPath,
                                                  const fs::path& imagePath,
                                                  const PatchOptions& options,
                                                  std::optional<PatchFormat> only) {
    auto prepared = PreparePatch(patchPath, imagePath, options, only);
    // A failure and an image the patch leaves unchanged both return as they are, so an unchanged
    // file is never rewritten.
    if (!prepared || !prepared->applied.changed) {
        return prepared;
    }
    if (const Status written = RewriteFile(imagePath, prepared->applied.result);
        written != Error::None) {
        // A fresh PatchFailure carries the summary and image size of the prepared run; mismatch
        // keeps its default because no check failed.
        PatchFailure failure;
        failure.step = PatchStep::Write;
        failure.error = written;
        failure.format = prepared->summary.format;
        failure.summary = prepared->summary;
        failure.imageSize = prepared->imageSize;
        return failure;
    }
    return prepared;
}

}  // namespace tarvik::core
