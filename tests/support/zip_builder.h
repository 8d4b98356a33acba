// Builds zip archives for tests (through libzip), and damages their headers
// the way a hostile archive would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvik::test {

struct ZipEntry {
    std::string name;
    std::vector<std::uint8_t> data;
    bool deflate = true;  // else stored as it is
};

std::vector<std::uint8_t> BuildZip(const std::vector<ZipEntry>& entries);

// Sets the stated sizes of member `index` in its local and its central header,
// so that the archive stays consistent with itself while lying about them.
void SetStatedSizes(std::vector<std::uint8_t>& zip, std::size_t index, std::uint32_t compressed,
                    std::uint32_t size);
// The compressed size that member `index` states.
std::uint32_t StatedCompressedSize(const std::vector<std::uint8_t>& zip, std::size_t index);

}  // namespace tarvik::test
