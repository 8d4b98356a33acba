#include "catalogue/header_cache.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace tarvik::catalogue::detail {
namespace {

struct Stamp {
    std::uint64_t size = 0;
    std::int64_t mtimeSec = 0;
    std::int64_t mtimeNsec = 0;
    std::int64_t ctimeSec = 0;
    std::int64_t ctimeNsec = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const struct stat& st) {
    return Stamp{static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec,
                 st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

struct FileId {
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    bool operator==(const FileId&) const = default;
};

struct FileIdHash {
    std::size_t operator()(const FileId& id) const {
        return std::hash<std::uint64_t>()(id.ino * 0x9E3779B97F4A7C15ull ^ id.dev);
    }
};

struct Remembered {
    Stamp stamp;
    CachedHeader header;
};

std::mutex mutex;
std::unordered_map<FileId, Remembered, FileIdHash> headers;
std::atomic<bool> anything{false};

FileId IdOf(const struct stat& st) {
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

void ForgetHeaders() {
    std::lock_guard lock(mutex);
    headers.clear();
    anything = false;
}

void RememberHeader(const struct stat& st, const CachedHeader& header) {
    std::lock_guard lock(mutex);
    headers.insert_or_assign(IdOf(st), Remembered{StampOf(st), header});
    anything = true;
}

std::optional<core::CartridgeInfo> RememberedInfo(const struct stat& st) {
    std::array<std::uint8_t, core::offsets::kHeaderEnd> image{};
    {
        std::lock_guard lock(mutex);
        const auto it = headers.find(IdOf(st));
        if (it == headers.end() || !(it->second.stamp == StampOf(st))) {
            return std::nullopt;
        }
        std::copy(it->second.header.begin(), it->second.header.end(),
                  image.begin() + core::offsets::kLogo);
    }
    return core::DecodeCartridge(image, static_cast<std::uint64_t>(st.st_size));
}

bool HasRememberedHeaders() {
    return anything;
}

}  // namespace tarvik::catalogue::detail
