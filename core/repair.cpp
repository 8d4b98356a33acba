#include "core/repair.h"

#include "core/file_io.h"
#include "core/header.h"

namespace tarvik::core {

Status WriteBootLogo(const std::filesystem::path& path, bool copierHeader) {
    const std::uint64_t at = (copierHeader ? kCopierHeaderSize : 0u) + offsets::kLogo;
    auto current = ReadAt(path, at, kBootLogo.size());
    if (!current) {
        return current.error();
    }
    const std::size_t present = current->size();
    current->resize(kBootLogo.size(), 0);
    // Only the bytes that differ are written, so a file whose logo is already
    // right is not touched. A file that ends inside the logo area is extended
    // up to its last logo byte.
    std::size_t first = 0;
    while (first < kBootLogo.size() && (*current)[first] == kBootLogo[first]) {
        ++first;
    }
    std::size_t end = kBootLogo.size();
    if (first == end && present == end) {
        return Error::None;
    }
    while (end > first && end <= present && (*current)[end - 1] == kBootLogo[end - 1]) {
        --end;
    }
    return WriteAt(path, at + first, std::span(kBootLogo).subspan(first, end - first));
}

}  // namespace tarvik::core
