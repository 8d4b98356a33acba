#include "core/file_handle.h"

#include <fcntl.h>

#include <cerrno>

namespace tarvik::core::detail {

namespace fs = std::filesystem;

Error KindError(mode_t mode) {
    return S_ISDIR(mode) ? Error::OpenFailed : Error::NotRegularFile;
}

Error OpenError(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return KindError(st.st_mode);
    }
    return Error::OpenFailed;
}

Error OpenRegular(const fs::path& path, int flags, Fd& fd, struct stat& st) {
    fd.adopt(::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) {
        return OpenError(path);
    }
    if (::fstat(fd.get(), &st) != 0) {
        fd.reset();
        return Error::OpenFailed;
    }
    if (!S_ISREG(st.st_mode)) {
        fd.reset();
        return KindError(st.st_mode);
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

bool FitsOffset(std::uint64_t offset, std::size_t count) {
    constexpr auto kMax = static_cast<std::uint64_t>(INT64_MAX);
    return offset <= kMax && count <= kMax - offset;
}

}  // namespace tarvik::core::detail
