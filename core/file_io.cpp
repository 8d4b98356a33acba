/*
 * Gives the core's whole-file operations: measuring a file, reading a range, a header area, blocks
 * or everything, writing a range, writing only the bytes that differ, and replacing a file through
 * a temporary file and a rename. Each call opens and closes its own descriptor and refuses
 * anything that is not a regular file. Writes go out in chunks of at most 256 KiB, and two test
 * switches can make a chosen write or the final rename fail, so that failure paths can be tested.
 */
#include "core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace tarvik::core {
namespace {

namespace fs = std::filesystem;

// Test seam state (see file_io.h). Tests are single-threaded; plain values do.
int g_writesLeft = -1;
// When set, ReplaceFile fails at the rename as if the rename had failed, leaving the original
// untouched.
bool g_failReplace = false;

// -1 means unlimited; otherwise each chunk written uses up one permission, and at zero the write
// fails.
bool SeamAllowsWrite() {
    if (g_writesLeft < 0) {
        return true;
    }
    if (g_writesLeft == 0) {
        return false;
    }
    --g_writesLeft;
    return true;
}

// Chunk size of whole-file writes: large enough for few system calls, small
// enough that a failure in the middle of a file can be provoked in tests.
constexpr std::size_t kWriteChunk = 256 * 1024;

class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void adopt(int fd) {
        reset();
        fd_ = fd;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes and reports whether the close succeeded (a late write error shows here).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }
    void reset() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

  private:
    int fd_;
};

// Opens a regular file for reading. Directories, pipes and devices are
// refused: a pipe would block and a device might never end.
Error OpenForRead(const fs::path& path, Fd& fd, std::uint64_t& length) {
    fd.adopt(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) {
        return Error::OpenFailed;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        fd.reset();
        return Error::OpenFailed;
    }
    length = static_cast<std::uint64_t>(st.st_size);
    return Error::None;
}

// Reads until `count` bytes are in or the file ends. Returns the bytes read, or
// -1 on an error.
std::int64_t PreadFull(int fd, std::uint8_t* buffer, std::size_t count, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

bool PwriteFull(int fd, const std::uint8_t* data, std::size_t count, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < count) {
        // The test seam is consulted once per chunk, so FailWritesAfter(1) lets the first 256 KiB
        // through and fails the next chunk.
        if (!SeamAllowsWrite()) {
            errno = EIO;
            return false;
        }
        const std::size_t chunk = std::min(count - done, kWriteChunk);
        const ssize_t n = ::pwrite(fd, data + done, chunk, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A write that makes no progress is treated as a failure so the loop cannot spin forever.
        if (n == 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool FitsOffset(std::uint64_t offset, std::size_t count) {
    constexpr auto kMax = static_cast<std::uint64_t>(INT64_MAX);
    return offset <= kMax && count <= kMax - offset;
}

}  // namespace

namespace test_seam {
void FailWritesAfter(int n) {
    // Any negative count means writes never fail.
    g_writesLeft = n < 0 ? -1 : n;
}
void FailReplace(bool fail) {
    g_failReplace = fail;
}
void Reset() {
    g_writesLeft = -1;
    g_failReplace = false;
}
}  // namespace test_seam

Result<std::uint64_t> FileLength(const fs::path& path) {
    // The file is opened, not just stat'ed, so the length is reported only for a regular file that
    // can be read.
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
    // An offset at or past the end gives an empty result, not an error.
    if (offset >= length || !FitsOffset(offset, count)) {
        return Bytes{};
    }
    // The count is cut to what the file holds: length 1000, offset 900 and count 200 read 100
    // bytes.
    Bytes bytes(static_cast<std::size_t>(std::min<std::uint64_t>(count, length - offset)));
    const std::int64_t n = PreadFull(fd.get(), bytes.data(), bytes.size(), offset);
    if (n < 0) {
        return Error::ReadFailed;
    }
    // A file that shrank after fstat yields fewer bytes.
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
}

Result<HeaderArea> ReadHeaderArea(
    const fs::path& path,
    const std::function<std::optional<std::uint64_t>(std::uint64_t)>& offsetFor,
    std::size_t count) {
    Fd fd;
    HeaderArea area;
    if (Error e = OpenForRead(path, fd, area.fileLength); e != Error::None) {
        return e;
    }
    // The callback chooses the offset from the measured length; no offset, or one past the end,
    // gives the length with no bytes.
    const std::optional<std::uint64_t> offset = offsetFor(area.fileLength);
    if (!offset || *offset >= area.fileLength || !FitsOffset(*offset, count)) {
        return area;
    }
    area.bytes.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(count, area.fileLength - *offset)));
    const std::int64_t n = PreadFull(fd.get(), area.bytes.data(), area.bytes.size(), *offset);
    if (n < 0) {
        return Error::ReadFailed;
    }
    area.bytes.resize(static_cast<std::size_t>(n));
    return area;
}

Result<Bytes> ReadAll(const fs::path& path) {
    Fd fd;
    std::uint64_t length = 0;
    if (Error e = OpenForRead(path, fd, length); e != Error::None) {
        return e;
    }
    // A length that would not fit comfortably in memory is refused before any allocation.
    if (length > static_cast<std::uint64_t>(SIZE_MAX / 2)) {
        return Error::ReadFailed;
    }
    Bytes bytes(static_cast<std::size_t>(length));
    std::size_t filled = 0;
    for (;;) {
        const std::int64_t n =
            PreadFull(fd.get(), bytes.data() + filled, bytes.size() - filled, filled);
        if (n < 0) {
            return Error::ReadFailed;
        }
        filled += static_cast<std::size_t>(n);
        // A short read means the file shrank while being read; what was read is kept.
        if (filled < bytes.size()) {
            break;  // shrank while being read
        }
        // The file may have grown since it was measured: look for more.
        std::uint8_t probe = 0;
        const std::int64_t more = PreadFull(fd.get(), &probe, 1, filled);
        if (more < 0) {
            return Error::ReadFailed;
        }
        if (more == 0) {
            break;
        }
        bytes.push_back(probe);
        ++filled;
        // Grows the buffer by half, at least 4096 bytes: after 10,000 bytes and one more probed
        // byte, filled is 10,001 and the buffer 15,001.
        bytes.resize(filled + std::max<std::size_t>(filled / 2, 4096));
    }
    bytes.resize(filled);
    return bytes;
}

Status WriteAt(const fs::path& path, std::uint64_t offset, std::span<const std::uint8_t> data) {
    if (!FitsOffset(offset, data.size())) {
        return Error::WriteFailed;
    }
    // Without O_CREAT or O_TRUNC a missing file fails and bytes outside the range stay as they
    // were.
    Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) {
        return Error::OpenFailed;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return Error::OpenFailed;
    }
    if (!PwriteFull(fd.get(), data.data(), data.size(), offset)) {
        return Error::WriteFailed;
    }
    // The close is checked because some write errors are reported only then.
    if (!fd.close()) {
        return Error::WriteFailed;
    }
    return Error::None;
}

Status ReplaceFile(const fs::path& path, std::span<const std::uint8_t> content) {
    std::error_code ec;
    // A symbolic link stays a link: its target gets the new content.
    fs::path target = path;
    // A link is resolved so the rename replaces its target instead of the link itself.
    if (fs::is_symlink(path, ec)) {
        target = fs::canonical(path, ec);
        if (ec) {
            return Error::OpenFailed;
        }
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return Error::OpenFailed;
    }
    // The rename would succeed on a file the user made read-only; an in-place
    // write would not. Keep the in-place rule: the original must be writable.
    {
        // The probe closes at the end of this block; it only proves that the original can be
        // opened for writing.
        Fd probe(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (!probe) {
            return Error::OpenFailed;
        }
    }

    // The temporary file lives in the target's directory so the rename stays within one file
    // system.
    fs::path dir = target.parent_path();
    if (dir.empty()) {
        dir = ".";
    }
    const std::string name = target.filename().string();
    // Long names fall back to a bare ".tarvik-" prefix so the temporary name stays short.
    const std::string stem = name.size() <= 200 ? "." + name + ".tarvik-" : std::string(".tarvik-");
    std::string pattern = (dir / (stem + "XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkostemp replaces the six X's and creates the file exclusively, so no other file is
    // overwritten.
    Fd fd(::mkostemp(buffer.data(), O_CLOEXEC));
    if (!fd) {
        return Error::WriteFailed;
    }
    const std::string tempPath = buffer.data();
    // Every failure after creation closes and removes the temporary file, leaving only the
    // original.
    auto fail = [&](Error e) {
        fd.reset();
        ::unlink(tempPath.c_str());
        return e;
    };

    if (!PwriteFull(fd.get(), content.data(), content.size(), 0)) {
        return fail(Error::WriteFailed);
    }
    // Only permission bits are copied; the file type bits in st_mode are masked off.
    if (::fchmod(fd.get(), st.st_mode & 07777) != 0) {
        return fail(Error::WriteFailed);
    }
    // Owner and group follow the original where allowed (as root); otherwise
    // the file simply belongs to whoever replaced it.
    [[maybe_unused]] const int ownerKept = ::fchown(fd.get(), st.st_uid, st.st_gid);
    // The content is made durable before the rename makes it visible under the real name.
    if (::fsync(fd.get()) != 0 || !fd.close()) {
        return fail(Error::WriteFailed);
    }
    if (g_failReplace || ::rename(tempPath.c_str(), target.c_str()) != 0) {
        return fail(Error::ReplaceFailed);
    }
    // Make the rename itself durable; a failure here no longer risks the data.
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd) {
        ::fsync(dirFd.get());
    }
    return Error::None;
}

Status WriteChangedAt(const fs::path& path, std::uint64_t offset,
                      std::span<const std::uint8_t> data) {
    auto current = ReadAt(path, offset, data.size());
    if (!current) {
        return current.error();
    }
    const std::size_t present = current->size();
    std::size_t first = 0;
    // Skips the equal leading bytes; a range past the file's end stops the comparison where the
    // file does.
    while (first < present && (*current)[first] == data[first]) {
        ++first;
    }
    // Identical content leaves the file unopened for writing.
    if (first == data.size()) {
        return Error::None;
    }
    std::size_t end = data.size();
    // Trims equal trailing bytes only where the file has them: current "abcd" and data "abXd" give
    // first 2 and end 3, so one byte is written at offset + 2.
    while (end > first && end <= present && (*current)[end - 1] == data[end - 1]) {
        --end;
    }
    return WriteAt(path, offset + first, data.subspan(first, end - first));
}

Status ReadBlocks(const fs::path& path, std::uint64_t offset, std::size_t blockSize,
                  const BlockSink& sink) {
    Fd fd;
    std::uint64_t length = 0;
    if (Error e = OpenForRead(path, fd, length); e != Error::None) {
        return e;
    }
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    blockSize = std::max<std::size_t>(blockSize, 1);
    // The buffer never exceeds what remains, and is one byte when the offset is past the end so
    // the loop reads nothing and returns.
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
        // The sink gets each block's position and the file length; returning false ends the read
        // without an error.
        if (!sink(position, std::span<const std::uint8_t>(block.data(), got), length)) {
            return Error::None;
        }
        position += got;
        // A short block means the file ended, so no further read is tried.
        if (got < block.size()) {
            return Error::None;
        }
    }
}

}  // namespace tarvik::core
