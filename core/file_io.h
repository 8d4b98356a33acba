// The one place where the core touches files: lengths, positioned reads and
// writes, and whole-file replacement through a temporary file and a rename.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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

// Streams the file from `offset` to its end in blocks of `blockSize` bytes,
// calling `sink(fileOffsetOfBlock, block)` for each. Stops early with
// Error::None when the sink returns false.
Status ReadBlocks(const std::filesystem::path& path, std::uint64_t offset, std::size_t blockSize,
                  const std::function<bool(std::uint64_t, std::span<const std::uint8_t>)>& sink);

}  // namespace tarvik::core
