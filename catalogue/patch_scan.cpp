#include "catalogue/patch_scan.h"

#include <array>
#include <cerrno>
#include <cstdint>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/dir_handle.h"
#include "core/ips.h"

namespace tarvik::catalogue {
namespace {

bool ReadFully(int fd, std::uint8_t* into, std::size_t count, off_t offset) {
    ssize_t got = 0;
    do {
        got = pread(fd, into, count, offset);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(count);
}

// Opens the candidate and tests its start and its end. Only regular files
// are opened, and without blocking, so that a pipe or a device named *.ips
// cannot hold the listing up.
bool LooksLikePatch(int dirFd, const std::string& name) {
    struct stat st {};
    if (fstatat(dirFd, name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    const auto length = static_cast<std::uint64_t>(st.st_size);
    if (length < core::kIpsMinLength) {
        return false;
    }
    const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    std::array<std::uint8_t, 5> head{};
    std::array<std::uint8_t, 3> tail{};
    const bool read = ReadFully(fd, head.data(), head.size(), 0) &&
                      ReadFully(fd, tail.data(), tail.size(), static_cast<off_t>(length - 3));
    close(fd);
    return read && core::IpsLooksComplete(length, head, tail);
}

}  // namespace

bool HasPatchExtension(std::string_view name) {
    constexpr std::string_view kExtension = ".ips";
    if (name.size() < kExtension.size()) {
        return false;
    }
    const std::string_view end = name.substr(name.size() - kExtension.size());
    for (std::size_t i = 0; i < kExtension.size(); ++i) {
        char c = end[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != kExtension[i]) {
            return false;
        }
    }
    return true;
}

PatchScanResult ScanPatches(const std::filesystem::path& dir,
                            const std::function<void(std::size_t)>& counted) {
    PatchScanResult result;
    DirHandle handle(dir);
    if (!handle.ok()) {
        result.status = PatchScanStatus::Unreadable;
        return result;
    }
    // One enumeration gives both the count and the candidates, in its order.
    std::vector<std::string> candidates;
    errno = 0;
    while (const dirent* d = readdir(handle.get())) {
        const std::string_view name = d->d_name;
        if (name == "." || name == "..") {
            ++result.total;
            continue;
        }
        if (name.front() == '.') {
            continue;  // hidden
        }
        ++result.total;
        if (d->d_type != DT_DIR && HasPatchExtension(name)) {
            candidates.emplace_back(name);
        }
    }
    if (errno != 0) {
        result.status = PatchScanStatus::Unreadable;
        result.total = 0;
        return result;
    }
    if (counted) {
        counted(result.total);
    }
    for (std::string& name : candidates) {
        if (LooksLikePatch(handle.fd(), name)) {
            result.names.push_back(std::move(name));
        }
    }
    return result;
}

}  // namespace tarvik::catalogue
