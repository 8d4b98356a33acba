/*
 * Builds the fixed-length title field from a Windows-1252 name and writes it into the file at the
 * title offset, shifted by copierOffset. The file must pass a minimum-length check before anything
 * is written.
 */
#include "core/rename.h"

#include "core/file_read.h"
#include "core/file_write.h"
#include "core/header.h"

namespace tarvik::core {

Result<NameField> EncodeNameField(std::string_view name1252, bool color) {
    NameField field;
    // Colour cartridges give up the last title byte, so a 16-byte name is refused there with
    // NameTooLong while 15 bytes pass; unused bytes stay zero from the array's initialiser.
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
    // An unchanged name leaves the file alone; otherwise only the bytes that change are written.
    return WriteChangedAt(path, std::uint64_t{copierOffset} + offsets::kTitle,
                          std::span(field->bytes).first(field->length));
}

}  // namespace tarvik::core
