/*
 * Byte sources for the DAT reader: an owned file descriptor read in blocks, and a view of bytes
 * already in memory, both behind ByteSource. OpenFile hands out a FileSource only for a regular
 * file, and records the size that fstat reports as its declared length. ReadExactly and ExpectEnd
 * check that declared length against what the source really yields, so a file that shrinks or
 * grows while it is read becomes a problem.
 */
#include "dat/source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace tarvik::dat {

namespace {

// Owns `fd_` from construction on and closes it in the destructor; copying is deleted so the
// descriptor is closed exactly once.
class FileSource : public ByteSource {
  public:
    FileSource(int fd, std::uint64_t length) : fd_(fd), length_(length) {}
    ~FileSource() override { ::close(fd_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // A read interrupted by a signal (EINTR) is retried; any other error becomes a problem
    // carrying the system's message, and a short count is passed on as it is.
    Expected<std::size_t> Read(std::span<std::uint8_t> into) override {
        for (;;) {
            const ssize_t n = ::read(fd_, into.data(), into.size());
            if (n >= 0) {
                return static_cast<std::size_t>(n);
            }
            if (errno != EINTR) {
                return Problem{"the file could not be read (" +
                               std::generic_category().message(errno) + ")"};
            }
        }
    }
    std::uint64_t length() const override { return length_; }

  private:
    int fd_;
    std::uint64_t length_;
};

}  // namespace

Expected<std::size_t> MemorySource::Read(std::span<std::uint8_t> into) {
    // `position_` only grows by at most what remains, so the subtraction cannot wrap: with 10
    // bytes, position 8 and a 4-byte request, n is 2, and every later call returns 0.
    const std::size_t n = std::min(into.size(), bytes_.size() - position_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), n, into.begin());
    position_ += n;
    return n;
}

std::string OpenFailureText(const std::filesystem::path& path, int error) {
    if (error == ENOENT) {
        return "no such file";
    }
    std::error_code ec;
    // The error_code overload keeps a failing status check from throwing, and such a failure
    // counts as not a directory.
    if (error == EISDIR || std::filesystem::is_directory(path, ec)) {
        return "is a directory";
    }
    return "the file could not be opened (" + std::generic_category().message(error) + ")";
}

Expected<std::unique_ptr<ByteSource>> OpenFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return Problem{OpenFailureText(path, errno)};
    }
    struct stat st {};
    // Checking the opened descriptor, not the path, judges the very file that was opened.
    if (::fstat(fd, &st) != 0) {
        // errno is saved before close, which may overwrite it.
        const int error = errno;
        ::close(fd);
        return Problem{OpenFailureText(path, error)};
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Problem{"is a directory"};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Problem{"not a regular file"};
    }
    // Opened without blocking so that a pipe cannot hang the open; reads of a
    // regular file block as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::unique_ptr<ByteSource>(
        std::make_unique<FileSource>(fd, static_cast<std::uint64_t>(st.st_size)));
}

// Read may deliver fewer bytes than asked, so it is called until the span is full; 5 bytes and
// then 0 for an 8-byte span is a problem.
Expected<Done> ReadExactly(ByteSource& source, std::span<std::uint8_t> into) {
    std::size_t done = 0;
    while (done < into.size()) {
        auto n = source.Read(into.subspan(done));
        if (!n) {
            return n.error();
        }
        if (*n == 0) {
            return Problem{"ended before its stated length (changed while being read?)"};
        }
        done += *n;
    }
    return Done{};
}

// A single one-byte read suffices: at the end it yields 0, and any byte at all means the source
// holds more than it declared.
Expected<Done> ExpectEnd(ByteSource& source) {
    std::uint8_t probe = 0;
    auto n = source.Read(std::span<std::uint8_t>(&probe, 1));
    if (!n) {
        return n.error();
    }
    if (*n != 0) {
        return Problem{"holds more than its stated length (changed while being read?)"};
    }
    return Done{};
}

}  // namespace tarvik::dat
