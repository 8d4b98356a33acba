/*
 * Puts a 512-byte copier header in front of an image, takes it off again, and pads an image with
 * 0x20 bytes up to the next whole size. Adding and removing read the whole file, build the new
 * content in memory and hand it to RewriteFile. Padding only appends, through EditInPlace, and can
 * also patch byte 0 of a header that is already there. A header is recognised by the file length
 * alone, so every operation first measures the file and refuses or returns early before reading
 * it.
 */
#include "core/copier.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/file_write.h"
#include "core/header.h"

namespace tarvik::core {
namespace {

// Bytes in one megabit: 2^20 bits / 8.
constexpr std::uint64_t kMegabit = 131072;

// A whole-size image is a multiple of 1024 bytes, so a header shows as a remainder of 512: 262,144
// + 512 = 262,656, and 262,656 % 1024 = 512.
bool HasCopierHeader(std::uint64_t fileLength) {
    return fileLength % 1024 == kCopierHeaderSize;
}

}  // namespace

std::array<std::uint8_t, 512> BuildCopierHeader(std::uint64_t imageLength) {
    std::array<std::uint8_t, 512> header{};
    // Callers stay below 13 megabits, so the value fits a byte (at most 0xC0).
    header[0] = static_cast<std::uint8_t>(((imageLength / kMegabit) * 16) & 0xFF);
    return header;
}

// Walks the targets in ascending order and stops at the first one that is not smaller than the
// size. 100,000 gives 131,072, and exactly 65,536 gives nothing. 600,000 passes every target and
// also gives nothing.
std::optional<std::uint64_t> PadTarget(std::uint64_t imageSize) {
    for (std::uint64_t target : kPadTargets) {
        if (imageSize == target) {
            return std::nullopt;
        }
        if (imageSize < target) {
            return target;
        }
    }
    return std::nullopt;
}

Result<CopierResult> AddCopierHeader(const std::filesystem::path& path, PadChoice pad) {
    auto length = FileLength(path);
    if (!length) {
        return length.error();
    }
    if (*length >= kCopierSizeLimit) {
        return Error::FileTooLarge;
    }
    if (HasCopierHeader(*length)) {
        return Error::CopierHeaderPresent;
    }
    auto content = ReadAll(path);
    if (!content) {
        return content.error();
    }
    CopierResult result;
    result.oldLength = content->size();
    const std::optional<std::uint64_t> target = PadTarget(result.oldLength);
    result.neededPadding = target.has_value();
    // Padding happens only when it is both needed and asked for; neededPadding still reports the
    // need when the caller chose Leave.
    result.padded = result.neededPadding && pad == PadChoice::Pad;
    const std::uint64_t imageLength = result.padded ? *target : result.oldLength;
    // The size byte describes the image as it will be stored, padding included.
    const auto header = BuildCopierHeader(imageLength);

    Bytes& bytes = *content;
    try {
        // Reserving the final size first means the insert and resize below do not reallocate, so
        // the one allocation that can fail is caught here.
        bytes.reserve(static_cast<std::size_t>(kCopierHeaderSize + imageLength));
    } catch (const std::bad_alloc&) {
        return Error::OutOfMemory;
    }
    bytes.insert(bytes.begin(), header.begin(), header.end());
    // Appends pad bytes after the content up to header plus image length; without padding,
    // imageLength equals the old length and nothing is added.
    bytes.resize(static_cast<std::size_t>(kCopierHeaderSize + imageLength), kPadByte);
    result.newLength = bytes.size();
    if (Status s = RewriteFile(path, bytes); s != Error::None) {
        return s;
    }
    return result;
}

Result<CopierResult> RemoveCopierHeader(const std::filesystem::path& path) {
    auto length = FileLength(path);
    if (!length) {
        return length.error();
    }
    if (*length >= kCopierSizeLimit) {
        return Error::FileTooLarge;
    }
    if (!HasCopierHeader(*length)) {
        return Error::CopierHeaderAbsent;
    }
    auto content = ReadAll(path);
    if (!content) {
        return content.error();
    }
    // The length is checked again because the file is read after it was measured, and the
    // subtraction below needs at least a header's worth of bytes.
    if (content->size() < kCopierHeaderSize) {
        return Error::CopierHeaderAbsent;  // shrank since it was measured
    }
    CopierResult result;
    result.oldLength = content->size();
    result.newLength = result.oldLength - kCopierHeaderSize;
    // Writes everything after the first 512 bytes.
    if (Status s = RewriteFile(path, std::span(*content).subspan(kCopierHeaderSize));
        s != Error::None) {
        return s;
    }
    return result;
}

Result<CopierResult> PadImage(const std::filesystem::path& path, std::uint32_t copierOffset,
                              bool updateSizeByte) {
    auto length = FileLength(path);
    if (!length) {
        return length.error();
    }
    CopierResult result;
    result.oldLength = *length;
    result.newLength = *length;
    if (*length < copierOffset) {
        return Error::FileTooShort;
    }
    // The pad target is computed from the image alone, not counting whatever precedes
    // copierOffset.
    const std::optional<std::uint64_t> target = PadTarget(*length - copierOffset);
    if (!target) {
        // Returns old and new lengths equal with neededPadding false, and nothing is opened for
        // writing.
        return result;
    }
    result.neededPadding = true;
    // Padding only appends: the image's own bytes are never rewritten, and a
    // failure cuts the file back to its length.
    const std::uint64_t newLength = copierOffset + *target;
    Bytes padding;
    try {
        // For a 100,000-byte image after a 512-byte header, the target is 131,072, newLength is
        // 131,584 and 31,072 pad bytes are made.
        padding.assign(static_cast<std::size_t>(newLength - *length), kPadByte);
    } catch (const std::bad_alloc&) {
        return Error::OutOfMemory;
    }
    const std::array<std::uint8_t, 1> sizeByte = {BuildCopierHeader(*target)[0]};
    std::vector<Piece> pieces = {Piece{*length, padding}};
    // Byte 0 is patched only when the image starts right after a header at the very start of the
    // file.
    if (updateSizeByte && copierOffset == kCopierHeaderSize) {
        pieces.push_back(Piece{0, sizeByte});
    }
    if (Status s = EditInPlace(path, *length, pieces, newLength); s != Error::None) {
        return s;
    }
    result.newLength = newLength;
    result.padded = true;
    return result;
}

}  // namespace tarvik::core
