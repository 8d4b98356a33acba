// The one place where the core touches files: lengths, positioned reads and
// writes, and whole-file replacement through a temporary file and a rename.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/result.h"

namespace tarvik::core {

using Bytes = std::vector<std::uint8_t>;

Result<std::uint64_t> FileLength(const std::filesystem::path& path);

// Reads up to `count` bytes at `offset`; the result is shorter when the file ends first.
Result<Bytes> ReadAt(const std::filesystem::path& path, std::uint64_t offset, std::size_t count);

// Reads the whole file.
Result<Bytes> ReadAll(const std::filesystem::path& path);

// Writes `data` at `offset` of an existing file, opened for writing without
// truncation; a write past the end extends the file (the gap reads as zero).
Status WriteAt(const std::filesystem::path& path, std::uint64_t offset,
               std::span<const std::uint8_t> data);

// Replaces the file's whole content: writes a temporary file in the same
// directory, flushes it to disk, gives it the original's permission bits and
// renames it over the original. On any failure the original is untouched and
// the temporary file is removed.
Status ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> content);

// Writes `data` at `offset`, but only the run from the first to the last byte
// that differs from what the file holds there; a file that already holds
// them is not opened for writing. Bytes past the end count as differing, so a
// short file is extended.
Status WriteChangedAt(const std::filesystem::path& path, std::uint64_t offset,
                      std::span<const std::uint8_t> data);

// Streams the file from `offset` to its end in blocks of `blockSize` bytes,
// calling `sink(fileOffsetOfBlock, block, fileLength)` for each. Stops early
// with Error::None when the sink returns false.
using BlockSink = std::function<bool(std::uint64_t, std::span<const std::uint8_t>, std::uint64_t)>;
Status ReadBlocks(const std::filesystem::path& path, std::uint64_t offset, std::size_t blockSize,
                  const BlockSink& sink);

// The header area of a file with one open and at most one positioned read:
// `offsetFor(length)` picks where to read (nothing is read when it gives no
// offset); up to `count` bytes are read there.
struct HeaderArea {
    std::uint64_t fileLength = 0;
    Bytes bytes;  // shorter than asked when the file ends first
};
Result<HeaderArea> ReadHeaderArea(
    const std::filesystem::path& path,
    const std::function<std::optional<std::uint64_t>(std::uint64_t)>& offsetFor, std::size_t count);

// Test seam: lets tests make this module fail at chosen points, since tests
// run as root and file permissions do not stop them. Not for product code.
namespace test_seam {
// The next `n` write calls succeed and every one after them fails (WriteFailed).
// A negative `n` switches the failure off.
void FailWritesAfter(int n);
// The final rename of ReplaceFile fails (ReplaceFailed).
void FailReplace(bool fail);
// Back to normal operation.
void Reset();
}  // namespace test_seam

}  // namespace tarvik::core
