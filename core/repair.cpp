#include "core/repair.h"

#include "core/file_io.h"
#include "core/header.h"

namespace tarvik::core {

Status WriteBootLogo(const std::filesystem::path& path, bool copierHeader) {
    const std::uint64_t at = (copierHeader ? kCopierHeaderSize : 0u) + offsets::kLogo;
    // A file whose logo is already right is not touched; one that ends inside
    // the logo area is extended up to its last logo byte.
    return WriteChangedAt(path, at, kBootLogo);
}

}  // namespace tarvik::core
