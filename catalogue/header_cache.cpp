/*
 * Keeps one process-wide table of header bytes sorted by device and inode under a mutex:
 * RememberHeaders replaces it wholesale, RememberedInfo binary-searches it and rebuilds a header
 * only on an exact stamp match, and an atomic flag answers HasRememberedHeaders without locking.
 */
#include "catalogue/header_cache.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <tuple>

namespace tarvik::catalogue::detail {
namespace {

bool IdLess(const FileStamp& a, const FileStamp& b) {
    return std::tie(a.dev, a.ino) < std::tie(b.dev, b.ino);
}

std::mutex mutex;
std::vector<RememberedHeader> remembered;  // sorted by device and inode
std::atomic<bool> anything{false};

}  // namespace

FileStamp StampOf(const struct stat& st) {
    return FileStamp{static_cast<std::uint64_t>(st.st_dev),
                     static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::uint64_t>(st.st_size),
                     st.st_mtim.tv_sec,
                     st.st_mtim.tv_nsec,
                     st.st_ctim.tv_sec,
                     st.st_ctim.tv_nsec};
}

void RememberHeaders(std::vector<RememberedHeader> headers) {
    std::sort(headers.begin(), headers.end(),
              [](const RememberedHeader& a, const RememberedHeader& b) {
                  return IdLess(a.stamp, b.stamp);
              });
    std::lock_guard lock(mutex);
    remembered = std::move(headers);
    // Read later without the lock, as a cheap hint only.
    anything = !remembered.empty();
}

std::optional<core::CartridgeInfo> RememberedInfo(const struct stat& st) {
    const FileStamp stamp = StampOf(st);
    std::array<std::uint8_t, core::offsets::kHeaderEnd> image{};
    {
        std::lock_guard lock(mutex);
        const auto it = std::lower_bound(
            remembered.begin(), remembered.end(), stamp,
            [](const RememberedHeader& a, const FileStamp& b) { return IdLess(a.stamp, b); });
        // Only the first entry with this device and inode is compared; any change in size or times
        // returns nothing, so the caller reads the file again.
        if (it == remembered.end() || !(it->stamp == stamp)) {
            return std::nullopt;
        }
        // The bytes go back to their header offsets in an otherwise zero image, which is decoded
        // after the lock is released.
        std::copy(it->header.begin(), it->header.end(), image.begin() + core::offsets::kLogo);
    }
    return core::DecodeCartridge(image, stamp.size);
}

bool HasRememberedHeaders() {
    return anything;
}

}  // namespace tarvik::catalogue::detail
