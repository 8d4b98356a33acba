/*
 * Decides which directory entries are patches. A name test on the extension comes first; then, for
 * regular files only, a length check from stat and a read of the first bytes (and, for IPS, the
 * last three), which core::PatchLooksComplete judges. ScanPatches enumerates once, counting
 * entries and collecting candidates, reports the count through the callback, and only then opens
 * each candidate relative to the open directory. ListedPatchFormat applies the same tests to one
 * path, resolved against the current directory.
 */
#include "catalogue/patch_scan.h"

#include <array>
#include <cerrno>
#include <cstdint>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/dir_handle.h"
#include "core/patch.h"

namespace tarvik::catalogue {
namespace {

// The read is retried only on EINTR. A short read, including one that ends at end of file, counts
// as failure: the result is true only when exactly count bytes arrived in one call.
bool ReadFully(int fd, std::uint8_t* into, std::size_t count, off_t offset) {
    ssize_t got = 0;
    do {
        got = pread(fd, into, count, offset);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(count);
}

// The smallest length a patch of `format` can have: shorter files are not
// opened at all.
std::uint64_t MinLength(core::PatchFormat format) {
    switch (format) {
        case core::PatchFormat::Ips:
            return core::kIpsMinLength;
        case core::PatchFormat::Bps:
            return core::kBpsMinLength;
        case core::PatchFormat::Ups:
            return core::kUpsMinLength;
    }
    // A value outside the three named formats gets the IPS minimum.
    return core::kIpsMinLength;
}

// Opens the candidate and tests its start (and, for IPS, its end). Only
// regular files are opened, and without blocking, so that a pipe or a
// device named like a patch cannot hold the listing up.
bool LooksLikePatch(int dirFd, const char* name, core::PatchFormat format) {
    struct stat st {};
    // Flags 0 follow symbolic links, so a link to a regular file passes, while a link that leads
    // nowhere fails the stat and is rejected.
    if (fstatat(dirFd, name, &st, 0) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    const auto length = static_cast<std::uint64_t>(st.st_size);
    // The length is checked before opening, so files too short for their format are never opened.
    if (length < MinLength(format)) {
        return false;
    }
    const int fd = openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    const bool ips = format == core::PatchFormat::Ips;
    std::array<std::uint8_t, 5> head{};
    std::array<std::uint8_t, 3> tail{};
    // IPS tests five leading bytes, the other formats four; only IPS also reads three bytes ending
    // at the file's last byte.
    const std::size_t headSize = ips ? 5 : 4;
    const bool read =
        ReadFully(fd, head.data(), headSize, 0) &&
        (!ips || ReadFully(fd, tail.data(), tail.size(), static_cast<off_t>(length - 3)));
    // The descriptor is closed whether or not the reads succeeded.
    close(fd);
    // Formats other than IPS pass an empty tail span.
    return read && core::PatchLooksComplete(format, length, std::span(head.data(), headSize),
                                            ips ? core::ByteSpan(tail) : core::ByteSpan());
}

// Folds ASCII letters only and ignores the locale, so bytes of multibyte names pass unchanged.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::optional<core::PatchFormat> PatchExtensionFormat(std::string_view name) {
    // ".ips", ".bps" and ".ups" share all but their second byte.
    if (name.size() < 4) {
        return std::nullopt;
    }
    // For example "rom.IPS" gives ".IPS": '.' at 0, 'P' and 'S' fold to "ps", and 'I' folds to
    // 'i', giving Ips. A bare ".ips" also matches here; hidden names are refused by the callers.
    const std::string_view end = name.substr(name.size() - 4);
    if (end[0] != '.' || Lower(end[2]) != 'p' || Lower(end[3]) != 's') {
        return std::nullopt;
    }
    switch (Lower(end[1])) {
        case 'i':
            return core::PatchFormat::Ips;
        case 'b':
            return core::PatchFormat::Bps;
        case 'u':
            return core::PatchFormat::Ups;
        default:
            return std::nullopt;
    }
}

bool HasPatchExtension(std::string_view name) {
    return PatchExtensionFormat(name).has_value();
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
    struct Candidate {
        std::string name;
        core::PatchFormat format;
    };
    std::vector<Candidate> candidates;
    // errno is cleared so that the null that ends readdir can be told apart from a read error.
    errno = 0;
    while (const dirent* d = readdir(handle.get())) {
        const std::string_view name = d->d_name;
        // "." and ".." count toward the total but never become candidates.
        if (name == "." || name == "..") {
            ++result.total;
            continue;
        }
        // Hidden names are neither counted nor listed.
        if (name.front() == '.') {
            continue;  // hidden
        }
        ++result.total;
        // Only entries the directory reports as directories are skipped without a stat. Entries of
        // unknown type, and links to directories, go on and are rejected later by the S_ISREG
        // test.
        if (d->d_type == DT_DIR) {
            continue;
        }
        if (const auto format = PatchExtensionFormat(name)) {
            candidates.push_back({std::string(name), *format});
        }
    }
    // Any read error discards everything: the total goes back to 0, no names are returned, and
    // counted is never called.
    if (errno != 0) {
        result.status = PatchScanStatus::Unreadable;
        result.total = 0;
        return result;
    }
    // The count arrives before any candidate is opened, so a caller can decide to cover the list
    // (kPatchCoverThreshold) before the slow part.
    if (counted) {
        counted(result.total);
    }
    for (Candidate& c : candidates) {
        // Opening relative to the handle's descriptor keeps every candidate in the directory that
        // was enumerated.
        if (LooksLikePatch(handle.fd(), c.name.c_str(), c.format)) {
            result.names.push_back(std::move(c.name));
        }
    }
    return result;
}

std::optional<core::PatchFormat> ListedPatchFormat(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const auto format = PatchExtensionFormat(name);
    // These are the same rules as the scan: a hidden name or a wrong extension is refused, and
    // LooksLikePatch with AT_FDCWD resolves a relative path against the current directory.
    if (name.empty() || name.front() == '.' || !format ||
        !LooksLikePatch(AT_FDCWD, path.c_str(), *format)) {
        return std::nullopt;
    }
    return format;
}

}  // namespace tarvik::catalogue
