// The directory scan: which files of a directory the file list shows.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/header.h"

namespace tarvik::catalogue {

// Files shorter than this are never images; with the filter off, files
// shorter than kMinListedLength are not listed.
inline constexpr std::uint64_t kMinRomLength = 32768;
inline constexpr std::uint64_t kMinListedLength = 20480;
// Directories with more entries than this show the status window.
inline constexpr std::size_t kProgressThreshold = 75;

class ScanObserver {
  public:
    virtual ~ScanObserver() = default;
    // Once, after counting: the number of entries (files and subdirectories,
    // hidden ones left out).
    virtual void started(std::size_t total) { (void)total; }
    // After each entry: entries handled so far (1-based) and the total.
    virtual void progress(std::size_t handled, std::size_t total) { (void)handled, (void)total; }
    // Asked after each entry; true ends the scan with what was found so far.
    virtual bool stopRequested() { return false; }
};

enum class ScanStatus {
    Ok,          // every entry was looked at
    Unreadable,  // the directory could not be read: empty list, no message
    Failed,      // an entry's length could not be taken: "Unable to Log Directory"
    Stopped,     // the observer asked to stop
};

// What the filtered scan read of a listed file: its length and the header
// bytes from the logo to the end of the header (image offsets 0x104..0x14F).
struct ScannedHeader {
    std::uint64_t length = 0;
    std::array<std::uint8_t, core::offsets::kHeaderEnd - core::offsets::kLogo> bytes{};
};

struct ScanResult {
    std::vector<std::string> names;  // file names (file-system bytes), in list order
    // With the filter on, parallel to `names`: the header each file had when
    // it was scanned (empty where the file ended inside the header). A listing
    // made right after the scan uses these instead of reading every file again.
    std::vector<std::optional<ScannedHeader>> headers;
    ScanStatus status = ScanStatus::Ok;
    std::size_t total = 0;
};

// What a scan keeps besides the names.
enum class ScanKeeps {
    NamesAndHeaders,  // the headers too, for a listing that follows
    Names,            // the names alone (a caller that only shows them)
};

// Scans `dir`. With `showOnlyRoms` a file is listed when it is at least
// 32,768 bytes long, its length modulo 1024 is 0 or 512 and the logo sum at
// the copier offset + 0x104 is right; without it every file of at least 20,480
// bytes is listed unopened. Hidden files (a leading dot) are left out.
ScanResult ScanDirectory(const std::filesystem::path& dir, bool showOnlyRoms,
                         ScanObserver* observer = nullptr,
                         ScanKeeps keeps = ScanKeeps::NamesAndHeaders);

// Whether ScanDirectory(folder, showOnlyRoms) of the file's folder would list
// the file at `path`, by the same rules: a regular file (through links) with a
// name that is not hidden, and an image by length and logo with the filter,
// at least 20,480 bytes without it.
bool WouldList(const std::filesystem::path& path, bool showOnlyRoms);

// The file list's order: alphabetical ignoring case (ties by the raw bytes).
bool ListOrderLess(std::string_view a, std::string_view b);
void SortListOrder(std::vector<std::string>& names);
// The name with its case folded as the list order folds it: comparing two
// keys byte by byte gives the order ListOrderLess gives before its tie-break.
std::string ListOrderKey(std::string_view name);

// The directory as the tools address it: the path with a trailing separator.
// Case is kept (only file systems that ignore case would upper-case it).
std::string RomDirPathFor(const std::filesystem::path& dir);

}  // namespace tarvik::catalogue
