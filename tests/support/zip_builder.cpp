/*
 * Creates archives through libzip in a throwaway folder and returns their bytes. It then rewrites
 * size fields in place by walking the local and central headers, with little-endian readers that
 * throw std::out_of_range past the end.
 */
#include "support/zip_builder.h"

#include <zip.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/temp_dir.h"

namespace tarvik::test {

namespace {

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes.at(at)) |
           static_cast<std::uint32_t>(bytes.at(at + 1)) << 8 |
           static_cast<std::uint32_t>(bytes.at(at + 2)) << 16 |
           static_cast<std::uint32_t>(bytes.at(at + 3)) << 24;
}

std::uint16_t Read16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

void Write32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Offsets of member `index`'s local header and central header.
std::pair<std::size_t, std::size_t> Headers(const std::vector<std::uint8_t>& zip,
                                            std::size_t index) {
    std::size_t local = 0;
    for (std::size_t i = 0; i < index; ++i) {
        // This is the local header signature. Each step skips 30 fixed bytes, the name and extra
        // lengths stored at 26 and 28, and the compressed data whose size is stored at 18.
        if (Read32(zip, local) != 0x04034b50) {
            throw std::runtime_error("no local header");
        }
        local += 30 + Read16(zip, local + 26) + Read16(zip, local + 28) + Read32(zip, local + 18);
    }
    std::size_t central = 0;
    // The central directory is found by scanning byte by byte for its signature, and the first
    // match is taken.
    while (Read32(zip, central) != 0x02014b50) {
        ++central;
    }
    for (std::size_t i = 0; i < index; ++i) {
        // Each central header has 46 fixed bytes plus the name, extra and comment lengths stored
        // at 28, 30 and 32.
        central +=
            46 + Read16(zip, central + 28) + Read16(zip, central + 30) + Read16(zip, central + 32);
    }
    return {local, central};
}

}  // namespace

std::vector<std::uint8_t> BuildZip(const std::vector<ZipEntry>& entries) {
    TempDir dir;
    const auto path = (dir / "archive.zip").string();
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr) {
        throw std::runtime_error("zip_open failed");
    }
    for (const auto& entry : entries) {
        // With freep 0, libzip does not take ownership of the data; entries keeps it alive until
        // zip_close below.
        zip_source_t* source = zip_source_buffer(zip, entry.data.data(), entry.data.size(), 0);
        const zip_int64_t index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The source is freed here because a failed add leaves it unowned.
            zip_source_free(source);
            zip_discard(zip);
            throw std::runtime_error("zip_file_add failed");
        }
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                                 entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // zip_close writes the archive; if it fails, the handle is still open and is discarded.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        throw std::runtime_error("zip_close failed");
    }
    std::ifstream in(path, std::ios::binary);
    // The TempDir and its file are removed on return, after the bytes have been read.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void SetStatedSizes(std::vector<std::uint8_t>& zip, std::size_t index, std::uint32_t compressed,
                    std::uint32_t size) {
    const auto [local, central] = Headers(zip, index);
    // Navigation above uses the compressed size, so the local header's is set last.
    Write32(zip, central + 20, compressed);
    // The central header holds the compressed size at 20 and the uncompressed size at 24; the
    // local header holds them at 18 and 22.
    Write32(zip, central + 24, size);
    Write32(zip, local + 22, size);
    Write32(zip, local + 18, compressed);
}

std::uint32_t StatedCompressedSize(const std::vector<std::uint8_t>& zip, std::size_t index) {
    return Read32(zip, Headers(zip, index).second + 20);
}

}  // namespace tarvik::test
