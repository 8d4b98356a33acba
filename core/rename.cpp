#include "core/rename.h"

#include "core/file_io.h"
#include "core/header.h"

namespace tarvik::core {

Result<NameField> EncodeNameField(std::string_view name1252, bool color) {
    NameField field;
    field.length = color ? offsets::kTitleSize - 1 : offsets::kTitleSize;
    if (name1252.size() > field.length) {
        return Error::NameTooLong;
    }
    for (std::size_t i = 0; i < name1252.size(); ++i) {
        field.bytes[i] = static_cast<std::uint8_t>(name1252[i]);
    }
    return field;
}

Status WriteGameName(const std::filesystem::path& path, std::uint32_t copierOffset,
                     std::string_view name1252, bool color) {
    auto field = EncodeNameField(name1252, color);
    if (!field) {
        return field.error();
    }
    auto length = FileLength(path);
    if (!length) {
        return length.error();
    }
    if (*length < kMinRenameLength) {
        return Error::FileTooShort;
    }
    const std::uint64_t at = std::uint64_t{copierOffset} + offsets::kTitle;
    auto current = ReadAt(path, at, field->length);
    if (!current) {
        return current.error();
    }
    current->resize(field->length, 0);  // bytes past the end count as zero
    // Write only the span that changes; an unchanged name leaves the file alone.
    std::size_t first = 0;
    while (first < field->length && (*current)[first] == field->bytes[first]) {
        ++first;
    }
    if (first == field->length) {
        return Error::None;
    }
    std::size_t end = field->length;
    while ((*current)[end - 1] == field->bytes[end - 1]) {
        --end;
    }
    return WriteAt(path, at + first, std::span(field->bytes).subspan(first, end - first));
}

}  // namespace tarvik::core
