// Opening and reading files the way the core's reading and writing share:
// regular files only, whole reads and checked offsets. Internal to the core.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "core/result.h"

namespace tarvik::core::detail {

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

// Why something that is not a regular file cannot be used as one.
Error KindError(mode_t mode);

// Why opening `path` failed: a pipe or device that could not be opened for
// writing is still "not a regular file".
Error OpenError(const std::filesystem::path& path);

// Opens a regular file. Directories, pipes and devices are refused: a pipe
// would block and a device might never end.
Error OpenRegular(const std::filesystem::path& path, int flags, Fd& fd, struct stat& st);

Error OpenForRead(const std::filesystem::path& path, Fd& fd, std::uint64_t& length);

// Reads until `count` bytes are in or the file ends. Returns the bytes read, or
// -1 on an error.
std::int64_t PreadFull(int fd, std::uint8_t* buffer, std::size_t count, std::uint64_t offset);

bool FitsOffset(std::uint64_t offset, std::size_t count);

}  // namespace tarvik::core::detail
