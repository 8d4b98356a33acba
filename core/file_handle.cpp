/*
 * Opens files for reading and reading-and-writing, accepting regular files only, and reads them
 * with retries until a count is met or the file ends. Tests can mark one file by device and inode;
 * every later open and read of that same file adds to counters, whatever path reaches it.
 */
#include "core/file_handle.h"

#include <fcntl.h>

#include <cerrno>

#include "core/file_read.h"

namespace tarvik::core {
namespace {

// Test seam state (see file_read.h). Tests are single-threaded; plain values do.
bool g_counting = false;
// Identify the counted file, so links and other paths to it are counted too.
dev_t g_countedDevice = 0;
ino_t g_countedInode = 0;
test_seam::ReadCount g_count;

bool IsCounted(const struct stat& st) {
    return g_counting && st.st_dev == g_countedDevice && st.st_ino == g_countedInode;
}

}  // namespace

namespace test_seam {
void CountReadsOf(const std::filesystem::path& path) {
    struct stat st {};
    // A path that cannot be stat'ed turns counting off instead of matching a zeroed device and
    // inode.
    g_counting = ::stat(path.c_str(), &st) == 0;
    g_countedDevice = st.st_dev;
    g_countedInode = st.st_ino;
    g_count = {};
}
ReadCount ReadsCounted() {
    return g_count;
}
void StopCountingReads() {
    g_counting = false;
}
}  // namespace test_seam

namespace detail {

namespace fs = std::filesystem;

Error KindError(mode_t mode) {
    // A directory reports an open failure; pipes, sockets and devices report that they are not
    // regular files.
    return S_ISDIR(mode) ? Error::OpenFailed : Error::NotRegularFile;
}

Error OpenError(const fs::path& path) {
    struct stat st {};
    // Only a path that exists and is not a regular file changes the error; any other failure stays
    // OpenFailed.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return KindError(st.st_mode);
    }
    return Error::OpenFailed;
}

Error OpenRegular(const fs::path& path, int flags, Fd& fd, struct stat& st) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, so the check below can refuse
    // it.
    fd.adopt(::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) {
        return OpenError(path);
    }
    // fstat on the open descriptor checks the very file that was opened, not whatever the path
    // names later.
    if (::fstat(fd.get(), &st) != 0) {
        fd.reset();
        return Error::OpenFailed;
    }
    if (!S_ISREG(st.st_mode)) {
        fd.reset();
        return KindError(st.st_mode);
    }
    if (IsCounted(st)) {
        ++g_count.opens;
    }
    return Error::None;
}

Error OpenForRead(const fs::path& path, Fd& fd, std::uint64_t& length) {
    struct stat st {};
    if (Error e = OpenRegular(path, O_RDONLY, fd, st); e != Error::None) {
        return e;
    }
    length = static_cast<std::uint64_t>(st.st_size);
    return Error::None;
}

std::int64_t PreadFull(int fd, std::uint8_t* buffer, std::size_t count, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            // An interrupted read is retried from the same position.
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        // The end of the file stops the loop early; the shorter count tells the caller.
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Bytes are credited only after the loop, and only when the descriptor belongs to the counted
    // file.
    if (g_counting) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && IsCounted(st)) {
            g_count.bytes += done;
        }
    }
    return static_cast<std::int64_t>(done);
}

bool FitsOffset(std::uint64_t offset, std::size_t count) {
    constexpr auto kMax = static_cast<std::uint64_t>(INT64_MAX);
    // The last byte's offset must stay within INT64_MAX so that the off_t position cannot
    // overflow: offset INT64_MAX - 10 allows a count of at most 10.
    return offset <= kMax && count <= kMax - offset;
}

}  // namespace detail
}  // namespace tarvik::core
