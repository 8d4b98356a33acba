#include "core/copier.h"

#include <algorithm>

#include "core/header.h"

namespace tarvik::core {
namespace {

constexpr std::uint64_t kMegabit = 131072;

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
    result.padded = result.neededPadding && pad == PadChoice::Pad;
    const std::uint64_t imageLength = result.padded ? *target : result.oldLength;
    // The size byte describes the image as it will be stored, padding included.
    const auto header = BuildCopierHeader(imageLength);

    Bytes& bytes = *content;
    bytes.reserve(static_cast<std::size_t>(kCopierHeaderSize + imageLength));
    bytes.insert(bytes.begin(), header.begin(), header.end());
    bytes.resize(static_cast<std::size_t>(kCopierHeaderSize + imageLength), kPadByte);
    result.newLength = bytes.size();
    if (Status s = ReplaceFile(path, bytes); s != Error::None) {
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
    if (content->size() < kCopierHeaderSize) {
        return Error::CopierHeaderAbsent;  // shrank since it was measured
    }
    CopierResult result;
    result.oldLength = content->size();
    result.newLength = result.oldLength - kCopierHeaderSize;
    // The original stays in place until the bare image is safely on disk.
    if (Status s = ReplaceFile(path, std::span(*content).subspan(kCopierHeaderSize));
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
    const std::optional<std::uint64_t> target = PadTarget(*length - copierOffset);
    if (!target) {
        return result;
    }
    result.neededPadding = true;
    auto content = ReadAll(path);
    if (!content) {
        return content.error();
    }
    if (content->size() != *length) {
        return Error::ReadFailed;  // changed under us; better to stop than guess
    }
    Bytes& bytes = *content;
    bytes.resize(static_cast<std::size_t>(copierOffset + *target), kPadByte);
    if (updateSizeByte && copierOffset == kCopierHeaderSize) {
        bytes[0] = BuildCopierHeader(*target)[0];
    }
    if (Status s = ReplaceFile(path, bytes); s != Error::None) {
        return s;
    }
    result.newLength = bytes.size();
    result.padded = true;
    return result;
}

}  // namespace tarvik::core
