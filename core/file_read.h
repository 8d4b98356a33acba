// Reading files in the core: lengths, positioned and whole reads, blocks,
// the header area, and memory for large inputs. Nothing here writes.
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

// The longest file the core holds whole in memory: 32 MiB. The largest image
// a cartridge header describes is 8 MiB (plus a 512-byte copier header), and
// an IPS patch addresses at most 16 MiB + 64 KiB, so no image or patch result
// comes near it. Longer files are refused before any memory is taken.
inline constexpr std::uint64_t kMaxHeldLength = std::uint64_t{32} << 20;

Result<std::uint64_t> FileLength(const std::filesystem::path& path);

// Reads up to `count` bytes at `offset`; the result is shorter when the file ends first.
Result<Bytes> ReadAt(const std::filesystem::path& path, std::uint64_t offset, std::size_t count);

// Reads the whole file. A file longer than `limit` is refused (TooLarge)
// before any memory is taken for it; OutOfMemory when the memory is not there.
Result<Bytes> ReadAll(const std::filesystem::path& path, std::uint64_t limit = kMaxHeldLength);

// A whole regular file's bytes for reading: mapped into memory where the
// file system allows (nothing copied, pages read as they are used), read
// into memory otherwise. For large inputs that are only read; another
// program cutting the file short while it is mapped would stop this one.
class FileView {
  public:
    static Result<FileView> Open(const std::filesystem::path& path);
    FileView() = default;
    FileView(FileView&& other) noexcept;
    FileView& operator=(FileView&& other) noexcept;
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;
    ~FileView();
    std::span<const std::uint8_t> bytes() const;

  private:
    void* map_ = nullptr;
    std::size_t mapSize_ = 0;
    Bytes copy_;
};

// Zeroed working memory for large arrays, backed by huge pages where the
// system offers them, so that its first use costs a few page faults rather
// than one per 4 KiB. Throws std::bad_alloc when there is no memory.
class WorkMemory {
  public:
    explicit WorkMemory(std::size_t bytes);
    WorkMemory(const WorkMemory&) = delete;
    WorkMemory& operator=(const WorkMemory&) = delete;
    ~WorkMemory();
    void* data() const { return data_; }

  private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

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

// The header area as ReadHeaderArea reads it and, for a file of at most
// `limit` bytes, the whole file, with one open and one read: the header area
// is then cut from the whole. A longer file is refused (whole: TooLarge)
// before any memory is taken for it, and only its header area is read; so
// is a file whose memory is not there (whole: OutOfMemory).
struct HeaderAndWhole {
    HeaderArea header;
    Result<Bytes> whole = Error::TooLarge;
};
Result<HeaderAndWhole> ReadHeaderAndWhole(
    const std::filesystem::path& path,
    const std::function<std::optional<std::uint64_t>(std::uint64_t)>& offsetFor, std::size_t count,
    std::uint64_t limit = kMaxHeldLength);

// Test seam: lets tests see how a command reads a file. Not for product code.
namespace test_seam {
struct ReadCount {
    int opens = 0;            // times the file was opened by this module
    std::uint64_t bytes = 0;  // its bytes read through positioned reads
};
// From now on counts the reads of the file that is at `path` now (the file
// itself: a file renamed over it later is not counted).
void CountReadsOf(const std::filesystem::path& path);
// What was counted since; CountReadsOf again starts from zero.
ReadCount ReadsCounted();
void StopCountingReads();
}  // namespace test_seam

}  // namespace tarvik::core
