#include "catalogue/scan.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/dir_handle.h"
#include "core/header.h"

namespace tarvik::catalogue {
namespace {

struct Entry {
    std::string name;
    bool directory = false;
};

enum class Look { Skip, List, Fail };

// True when the 48 logo bytes at the image's logo offset have the right sum.
// A file that cannot be opened or read is simply no image. The one read
// takes the rest of the header too (same cost), for a listing that follows.
bool LogoMatches(int dirFd, const std::string& name, std::uint64_t length,
                 std::uint32_t copierOffset, std::optional<ScannedHeader>& scanned) {
    const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    ScannedHeader read;
    read.length = length;
    const auto offset = static_cast<off_t>(copierOffset + core::offsets::kLogo);
    ssize_t got = 0;
    do {
        got = pread(fd, read.bytes.data(), read.bytes.size(), offset);
    } while (got < 0 && errno == EINTR);
    close(fd);
    if (got <= 0) {
        return false;
    }
    const auto logoBytes =
        std::min<std::size_t>(static_cast<std::size_t>(got), core::offsets::kLogoSize);
    if (core::LogoSum(std::span(read.bytes.data(), logoBytes)) != core::kValidLogoSum) {
        return false;
    }
    if (static_cast<std::size_t>(got) == read.bytes.size()) {
        scanned = read;
    }
    return true;
}

Look LookAt(int dirFd, const Entry& entry, bool showOnlyRoms,
            std::optional<ScannedHeader>& scanned) {
    if (entry.directory) {
        return Look::Skip;  // length 0: never listed
    }
    struct stat st {};
    if (fstatat(dirFd, entry.name.c_str(), &st, 0) != 0) {
        // A link that points nowhere is not a file of the directory; anything
        // else (the entry vanished) means the listing cannot be trusted.
        struct stat link {};
        if (fstatat(dirFd, entry.name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(link.st_mode)) {
            return Look::Skip;
        }
        return Look::Fail;
    }
    if (!S_ISREG(st.st_mode)) {
        return Look::Skip;  // directories behind links, devices, pipes
    }
    const auto length = static_cast<std::uint64_t>(st.st_size);
    if (!showOnlyRoms) {
        return length >= kMinListedLength ? Look::List : Look::Skip;
    }
    const auto copierOffset = core::CopierOffsetFor(length);
    if (length < kMinRomLength || !copierOffset) {
        return Look::Skip;
    }
    return LogoMatches(dirFd, entry.name, length, *copierOffset, scanned) ? Look::List : Look::Skip;
}

unsigned char Fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 0x20) : c;
}

// The second byte of a UTF-8 Latin-1 capital À..Þ (C3 80..C3 9E, × excepted)
// made the second byte of its small letter.
unsigned char LowLatin1(unsigned char c) {
    return (c >= 0x80 && c <= 0x9E && c != 0x97) ? static_cast<unsigned char>(c + 0x20) : c;
}

// Puts element `order[i]` at position i for every i, by swaps along the
// permutation's cycles (`swap(a, b)` exchanges positions a and b), so that
// nothing is copied.
template <typename Swap>
void ApplyPermutation(std::vector<std::size_t>& order, Swap swap) {
    for (std::size_t start = 0; start < order.size(); ++start) {
        std::size_t at = start;
        while (order[at] != start) {
            const std::size_t from = order[at];
            swap(at, from);
            order[at] = at;
            at = from;
        }
        order[at] = at;
    }
}

// Compares with A-Z folded to a-z and, in UTF-8, the Latin-1 capitals
// À..Þ (C3 80..C3 9E, × excepted) folded to their small letters.
int CompareFolded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto ca = Fold(static_cast<unsigned char>(a[i]));
        auto cb = Fold(static_cast<unsigned char>(b[i]));
        if (ca == cb && ca == 0xC3 && i + 1 < n) {
            const auto na = static_cast<unsigned char>(a[i + 1]);
            const auto nb = static_cast<unsigned char>(b[i + 1]);
            ca = LowLatin1(na);
            cb = LowLatin1(nb);
            ++i;
        }
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

bool WouldList(const std::filesystem::path& path, bool showOnlyRoms) {
    const std::string name = path.filename().string();
    if (name.empty() || name.front() == '.') {
        return false;
    }
    std::optional<ScannedHeader> unused;
    return LookAt(AT_FDCWD, Entry{path.string(), false}, showOnlyRoms, unused) == Look::List;
}

bool ListOrderLess(std::string_view a, std::string_view b) {
    const int folded = CompareFolded(a, b);
    if (folded != 0) {
        return folded < 0;
    }
    return a < b;
}

std::string ListOrderKey(std::string_view name) {
    std::string key(name);
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        if (c == 0xC3 && i + 1 < key.size()) {
            key[i + 1] = static_cast<char>(LowLatin1(static_cast<unsigned char>(key[i + 1])));
            ++i;
        } else {
            key[i] = static_cast<char>(Fold(c));
        }
    }
    return key;
}

namespace {

// Where each name goes in list order: position i takes names[result[i]].
std::vector<std::size_t> ListOrderPermutation(const std::vector<std::string>& names) {
    // The keys are folded once, so that each of the sort's comparisons is a
    // plain byte comparison instead of folding both names again.
    std::vector<std::string> keys;
    keys.reserve(names.size());
    for (const auto& name : names) {
        keys.push_back(ListOrderKey(name));
    }
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int folded = keys[a].compare(keys[b]);
        return folded != 0 ? folded < 0 : names[a] < names[b];
    });
    return order;
}

}  // namespace

void SortListOrder(std::vector<std::string>& names) {
    std::vector<std::size_t> order = ListOrderPermutation(names);
    ApplyPermutation(
        order, [&names](std::size_t to, std::size_t from) { std::swap(names[to], names[from]); });
}

std::string RomDirPathFor(const std::filesystem::path& dir) {
    std::string text = dir.string();
    if (text.empty() || text.back() != std::filesystem::path::preferred_separator) {
        text.push_back(std::filesystem::path::preferred_separator);
    }
    return text;
}

ScanResult ScanDirectory(const std::filesystem::path& dir, bool showOnlyRoms,
                         ScanObserver* observer, ScanKeeps keeps) {
    ScanResult result;
    DirHandle handle(dir);
    if (!handle.ok()) {
        result.status = ScanStatus::Unreadable;
        return result;
    }

    // One enumeration: the count and the work come from the same list, so
    // the total always matches the entries handled.
    std::vector<Entry> entries;
    errno = 0;
    while (const dirent* d = readdir(handle.get())) {
        if (d->d_name[0] == '.') {
            continue;  // ".", ".." and hidden names
        }
        entries.push_back(Entry{d->d_name, d->d_type == DT_DIR});
    }
    const bool enumerationBroke = errno != 0;
    if (enumerationBroke && entries.empty()) {
        result.status = ScanStatus::Unreadable;
        return result;
    }

    const bool keepHeaders = showOnlyRoms && keeps == ScanKeeps::NamesAndHeaders;
    result.total = entries.size();
    result.names.reserve(entries.size());
    if (keepHeaders) {
        result.headers.reserve(entries.size());
    }
    if (observer != nullptr) {
        observer->started(result.total);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::optional<ScannedHeader> scanned;
        const Look look = LookAt(handle.fd(), entries[i], showOnlyRoms, scanned);
        if (look == Look::Fail) {
            result.status = ScanStatus::Failed;
            break;
        }
        if (look == Look::List) {
            result.names.push_back(std::move(entries[i].name));
            if (keepHeaders) {
                result.headers.push_back(scanned);
            }
        }
        if (observer != nullptr) {
            observer->progress(i + 1, result.total);
            if (observer->stopRequested() && i + 1 < entries.size()) {
                result.status = ScanStatus::Stopped;
                break;
            }
        }
    }
    if (enumerationBroke && result.status == ScanStatus::Ok) {
        result.status = ScanStatus::Failed;  // what was read is kept, but it is not all
    }
    if (result.headers.empty()) {
        SortListOrder(result.names);
        return result;
    }
    // The headers follow their names into list order.
    std::vector<std::size_t> order = ListOrderPermutation(result.names);
    ApplyPermutation(order, [&result](std::size_t to, std::size_t from) {
        std::swap(result.names[to], result.names[from]);
        std::swap(result.headers[to], result.headers[from]);
    });
    return result;
}

}  // namespace tarvik::catalogue
