#include "dat/write_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "core/file_io.h"
#include "core/rename_file.h"

namespace tarvik::dat {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

std::span<const std::uint8_t> Bytes(std::string_view content) {
    return {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()};
}

Expected<bool> ReplaceExisting(const fs::path& path, std::string_view content) {
    // A longer file is refused by the read, and differs anyway.
    auto current = core::ReadAll(path, content.size());
    if (current && std::ranges::equal(*current, Bytes(content))) {
        return false;
    }
    switch (core::RewriteFile(path, Bytes(content))) {
        case core::Error::None:
            return true;
        case core::Error::OpenFailed:
        case core::Error::NotRegularFile: {
            std::error_code ec;
            return Problem{fs::is_directory(path, ec) ? "is a directory"
                                                      : "the file could not be opened for writing"};
        }
        case core::Error::ReplaceFailed:
            return Problem{"the file could not be replaced by its new content"};
        case core::Error::RestoreFailed:
            return Problem{"the file could not be written, nor put back as it was"};
        default:
            return Problem{"the file could not be written"};
    }
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes a new file through a temporary one, never over a file: nullopt when
// the name was taken (before or meanwhile).
std::optional<Expected<bool>> CreateNew(const fs::path& path, std::string_view content) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        return std::nullopt;
    }
    fs::path dir = path.parent_path();
    if (dir.empty()) {
        dir = ".";
    }
    std::string pattern = (dir / ("." + path.filename().string() + ".tarvik-XXXXXX")).string();
    if (path.filename().string().size() > 200) {
        pattern = (dir / ".tarvik-XXXXXX").string();
    }
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return Problem{"the file could not be created (" + ErrnoText(errno) + ")"};
    }
    const std::string temp = name.data();
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool ok = WriteAll(fd, content) && ::fchmod(fd, 0666 & ~mask) == 0 && ::fsync(fd) == 0;
    const int writeError = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        return Problem{"the file could not be written (" + ErrnoText(writeError) + ")"};
    }
    const core::RenameOutcome moved = core::RenameNoReplace(temp, path);
    if (moved.result != core::RenameResult::Renamed) {
        ::unlink(temp.c_str());
        if (moved.result == core::RenameResult::TargetExists) {
            return std::nullopt;  // made meanwhile
        }
        return Problem{"the file could not be created (" + ErrnoText(moved.error) + ")"};
    }
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace

Expected<bool> WriteWholeFile(const fs::path& path, std::string_view content) {
    if (auto created = CreateNew(path, content)) {
        return std::move(*created);
    }
    return ReplaceExisting(path, content);
}

Expected<bool> WriteNewFile(const fs::path& path, std::string_view content) {
    if (auto created = CreateNew(path, content)) {
        return std::move(*created);
    }
    // A regular file longer than the content is refused by the read, and differs anyway.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        auto current = core::ReadAll(path, content.size());
        if (current && std::ranges::equal(*current, Bytes(content))) {
            return false;
        }
    }
    return Problem{"already exists; not replaced"};
}

}  // namespace tarvik::dat
