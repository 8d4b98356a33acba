/*
 * Reads regular files and never writes them. Each function that reads a file first calls
 * OpenForRead, which fills a descriptor and the length measured at opening, then reads through
 * PreadFull at explicit offsets. Small reads are clamped to that measured length. Whole reads
 * follow the file if it grows or shrinks while being read, up to a limit. ReadHeaderAndWhole does
 * both with one open and falls back to the header area alone when the whole file is too long or
 * memory runs out, while FileView and WorkMemory hand out mapped memory.
 */
#include "core/file_read.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <utility>

#include "core/file_handle.h"

namespace tarvik::core {

namespace fs = std::filesystem;
using detail::Fd;
using detail::FitsOffset;
using detail::OpenForRead;
using detail::PreadFull;

// Opens the file only to learn its length, so any path OpenForRead refuses fails here with the
// same error.
Result<std::uint64_t> FileLength(const fs::path& path) {
    Fd fd;
    std::uint64_t length = 0;
    if (Error e = OpenForRead(path, fd, length); e != Error::None) {
        return e;
    }
    return length;
}

Result<Bytes> ReadAt(const fs::path& path, std::uint64_t offset, std::size_t count) {
    Fd fd;
    std::uint64_t length = 0;
    if (Error e = OpenForRead(path, fd, length); e != Error::None) {
        return e;
    }
    // An offset at or past the end, or a range FitsOffset rejects, gives an empty result rather
    // than an error: a 100-byte file read at offset 100 yields zero bytes.
    if (offset >= length || !FitsOffset(offset, count)) {
        return Bytes{};
    }
    Bytes bytes;
    try {
        // Sized to what the measured length leaves. For example, count 64 at offset 90 of a
        // 100-byte file asks for 10 bytes.
        bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(count, length - offset)));
    } catch (const std::bad_alloc&) {
        return Error::OutOfMemory;
    }
    const std::int64_t n = PreadFull(fd.get(), bytes.data(), bytes.size(), offset);
    if (n < 0) {
        return Error::ReadFailed;
    }
    // Trimmed to what PreadFull delivered, in case the file got shorter after it was measured.
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
}

namespace {

using OffsetFor = std::function<std::optional<std::uint64_t>(std::uint64_t)>;

// Reads the header area of the open file `fd` into `area` (its fileLength set).
Error ReadArea(int fd, const OffsetFor& offsetFor, std::size_t count, HeaderArea& area) {
    // The caller's function sees the measured length. Declining (no offset), or an offset at or
    // past the end, leaves bytes empty and still reports Error::None.
    const std::optional<std::uint64_t> offset = offsetFor(area.fileLength);
    if (!offset || *offset >= area.fileLength || !FitsOffset(*offset, count)) {
        return Error::None;
    }
    area.bytes.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(count, area.fileLength - *offset)));
    const std::int64_t n = PreadFull(fd, area.bytes.data(), area.bytes.size(), *offset);
    if (n < 0) {
        return Error::ReadFailed;
    }
    area.bytes.resize(static_cast<std::size_t>(n));
    return Error::None;
}

// Reads the whole open file `fd`, measured at `length` bytes.
Result<Bytes> ReadWhole(int fd, std::uint64_t length, std::uint64_t limit) {
    // Caps the limit at half of SIZE_MAX so that limit + 1 and the growth sums below fit in
    // size_t.
    limit = std::min<std::uint64_t>(limit, SIZE_MAX / 2);
    if (length > limit) {
        return Error::TooLarge;
    }
    try {
        Bytes bytes(static_cast<std::size_t>(length));
        std::size_t filled = 0;
        // Each pass fills the buffer from `filled` on. A short fill means the file ended, while a
        // full one probes for more.
        for (;;) {
            const std::int64_t n =
                PreadFull(fd, bytes.data() + filled, bytes.size() - filled, filled);
            if (n < 0) {
                return Error::ReadFailed;
            }
            filled += static_cast<std::size_t>(n);
            if (filled < bytes.size()) {
                break;  // shrank while being read
            }
            // The file may have grown since it was measured: look for more.
            std::uint8_t probe = 0;
            // The one-byte probe tells a file that ends exactly at the measured length from one
            // that has grown since.
            const std::int64_t more = PreadFull(fd, &probe, 1, filled);
            if (more < 0) {
                return Error::ReadFailed;
            }
            if (more == 0) {
                break;
            }
            if (filled + 1 > limit) {
                return Error::TooLarge;
            }
            bytes.push_back(probe);
            ++filled;
            // Grows by half of what is held, at least 4096 bytes, capped at limit + 1. For
            // example, a file measured at 10000 that grew gives filled 10001 after the probe, and
            // the buffer becomes 15001.
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(
                filled + std::max<std::size_t>(filled / 2, 4096), limit + 1)));
        }
        // Drops the unused tail of the last growth step.
        bytes.resize(filled);
        return bytes;
    } catch (const std::bad_alloc&) {
        return Error::OutOfMemory;
    }
}

}  // namespace

Result<HeaderArea> ReadHeaderArea(const fs::path& path, const OffsetFor& offsetFor,
                                  std::size_t count) {
    Fd fd;
    HeaderArea area;
    // The length is written straight into the area, so offsetFor and the clamp in ReadArea both
    // see the length at opening.
    if (Error e = OpenForRead(path, fd, area.fileLength); e != Error::None) {
        return e;
    }
    if (Error e = ReadArea(fd.get(), offsetFor, count, area); e != Error::None) {
        return e;
    }
    return area;
}

Result<Bytes> ReadAll(const fs::path& path, std::uint64_t limit) {
    Fd fd;
    std::uint64_t length = 0;
    if (Error e = OpenForRead(path, fd, length); e != Error::None) {
        return e;
    }
    return ReadWhole(fd.get(), length, limit);
}

Result<HeaderAndWhole> ReadHeaderAndWhole(const fs::path& path, const OffsetFor& offsetFor,
                                          std::size_t count, std::uint64_t limit) {
    Fd fd;
    HeaderAndWhole read;
    // An alias of the header's length, which OpenForRead fills below, so ReadWhole and offsetFor
    // both use the value measured at opening.
    const std::uint64_t& length = read.header.fileLength;
    if (Error e = OpenForRead(path, fd, read.header.fileLength); e != Error::None) {
        return e;
    }
    read.whole = ReadWhole(fd.get(), length, limit);
    if (read.whole) {
        // The header area is cut from the bytes in hand, where the length
        // measured at opening puts it.
        const Bytes& all = *read.whole;
        const std::optional<std::uint64_t> offset = offsetFor(length);
        // Also bounded by all.size() because the file may have shrunk during the read. For
        // example, measured 1000, count 512 at 800, but 900 bytes read gives end = min(1000, 900)
        // = 900, so 100 bytes.
        if (offset && *offset < length && *offset < all.size() && FitsOffset(*offset, count)) {
            const auto begin = static_cast<std::size_t>(*offset);
            const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(
                {*offset + std::min<std::uint64_t>(count, length - *offset), all.size()}));
            read.header.bytes.assign(all.begin() + static_cast<std::ptrdiff_t>(begin),
                                     all.begin() + static_cast<std::ptrdiff_t>(end));
        }
        return read;
    }
    // ReadWhole fails only with ReadFailed, TooLarge or OutOfMemory. Only the last two fall
    // through, and `whole` keeps that error.
    if (read.whole.error() == Error::ReadFailed) {
        return Error::ReadFailed;
    }
    // Too long to hold, or no memory for it: the header area alone.
    if (Error e = ReadArea(fd.get(), offsetFor, count, read.header); e != Error::None) {
        return e;
    }
    return read;
}

Status ReadBlocks(const fs::path& path, std::uint64_t offset, std::size_t blockSize,
                  const BlockSink& sink) {
    Fd fd;
    std::uint64_t length = 0;
    if (Error e = OpenForRead(path, fd, length); e != Error::None) {
        return e;
    }
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    // A zero block size becomes 1 so that every read can make progress.
    blockSize = std::max<std::size_t>(blockSize, 1);
    // The buffer never exceeds what remains after the offset. At or past the end it holds one
    // byte, and the first read there finds nothing.
    Bytes block(static_cast<std::size_t>(
        std::min<std::uint64_t>(blockSize, offset < length ? length - offset : 1)));
    std::uint64_t position = offset;
    for (;;) {
        const std::int64_t n = PreadFull(fd.get(), block.data(), block.size(), position);
        if (n < 0) {
            return Error::ReadFailed;
        }
        if (n == 0) {
            return Error::None;
        }
        const auto got = static_cast<std::size_t>(n);
        if (!sink(position, std::span<const std::uint8_t>(block.data(), got), length)) {
            return Error::None;
        }
        position += got;
        // A short block marks the end. After a full block another read follows, and it returns
        // zero once the end is reached.
        if (got < block.size()) {
            return Error::None;
        }
    }
}

Result<FileView> FileView::Open(const fs::path& path) {
    Fd fd;
    std::uint64_t length = 0;
    if (Error e = OpenForRead(path, fd, length); e != Error::None) {
        return e;
    }
    FileView view;
    // Maps only non-empty files whose length fits with room in size_t. The mapping stays valid
    // after the descriptor closes at return.
    if (length > 0 && length <= SIZE_MAX / 2) {
        void* map =
            ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_PRIVATE, fd.get(), 0);
        if (map != MAP_FAILED) {
            ::madvise(map, static_cast<std::size_t>(length), MADV_SEQUENTIAL);
            view.map_ = map;
            view.mapSize_ = static_cast<std::size_t>(length);
            return view;
        }
    }
    // Empty files, and file systems that cannot map. The caller holds the
    // file to its own limit.
    auto bytes = ReadAll(path, UINT64_MAX);
    if (!bytes) {
        return bytes.error();
    }
    view.copy_ = std::move(bytes.value());
    return view;
}

// The source is left without a mapping, so its destructor unmaps nothing.
FileView::FileView(FileView&& other) noexcept
    : map_(std::exchange(other.map_, nullptr)),
      mapSize_(std::exchange(other.mapSize_, 0)),
      copy_(std::move(other.copy_)) {}

FileView& FileView::operator=(FileView&& other) noexcept {
    if (this != &other) {
        // The old mapping is released before taking the other's, so it does not leak.
        if (map_ != nullptr) {
            ::munmap(map_, mapSize_);
        }
        map_ = std::exchange(other.map_, nullptr);
        mapSize_ = std::exchange(other.mapSize_, 0);
        copy_ = std::move(other.copy_);
    }
    return *this;
}

FileView::~FileView() {
    if (map_ != nullptr) {
        ::munmap(map_, mapSize_);
    }
}

// The span points into this object, so it lasts only while the view lives unmoved.
std::span<const std::uint8_t> FileView::bytes() const {
    if (map_ != nullptr) {
        return {static_cast<const std::uint8_t*>(map_), mapSize_};
    }
    return copy_;
}

WorkMemory::WorkMemory(std::size_t bytes) {
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (bytes == 0) {
        return;
    }
    // Keeps the rounding up and the extra huge page below from overflowing.
    if (bytes > SIZE_MAX - 2 * kHugePage) {
        throw std::bad_alloc();
    }
    // Mapped larger by one huge page so that an aligned stretch fits; the
    // unaligned ends go back at once.
    const std::size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    const std::size_t mapped = size + kHugePage;
    void* map = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(map);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    const std::size_t head = aligned - start;
    if (head > 0) {
        ::munmap(map, head);
    }
    if (mapped - head > size) {
        ::munmap(reinterpret_cast<void*>(aligned + size), mapped - head - size);
    }
    data_ = reinterpret_cast<void*>(aligned);
    size_ = size;
    ::madvise(data_, size_, MADV_HUGEPAGE);  // a hint: without it the memory works the same
}

// Only the aligned stretch is unmapped here, since the trimmed ends went back in the constructor.
WorkMemory::~WorkMemory() {
    if (data_ != nullptr) {
        ::munmap(data_, size_);
    }
}

}  // namespace tarvik::core
