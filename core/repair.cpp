#include "core/repair.h"

#include "core/file_read.h"
#include "core/file_write.h"
#include "core/header.h"

namespace tarvik::core {

Status WriteBootLogo(const std::filesystem::path& path, bool copierHeader) {
    auto length = FileLength(path);
    if (!length) {
        return length.error();
    }
    if (*length < kMinRepairLength) {
        return Error::FileTooShort;
    }
    const std::uint64_t at = (copierHeader ? kCopierHeaderSize : 0u) + offsets::kLogo;
    // A file whose logo is already right is not touched.
    return WriteChangedAt(path, at, kBootLogo);
}

}  // namespace tarvik::core
