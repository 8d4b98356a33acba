// Which files of a directory the IPS selector offers: the files named *.ips
// (any letter case) that look like complete patches, in the order the
// directory enumeration returns them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::catalogue {

// Directories with more entries than this cover the directory list while
// their patches are tested.
inline constexpr std::size_t kPatchCoverThreshold = 100;

enum class PatchScanStatus {
    Ok,          // every entry was looked at
    Unreadable,  // the directory could not be opened or read (gone, no permission)
};

struct PatchScanResult {
    std::vector<std::string> names;  // file names (file-system bytes), in enumeration order
    std::size_t total = 0;           // the directory's entries, "." and ".." included
    PatchScanStatus status = PatchScanStatus::Ok;
};

// True for a name that "*.ips" matches: it ends in ".ips" in any letter case.
bool HasPatchExtension(std::string_view name);

// Lists the patches of `dir`. `counted` is told the number of entries (every
// file and subdirectory the enumeration returns, "." and ".." included,
// hidden ones left out) before any file is opened. A name is listed when it
// has the patch extension, is a regular file (through links), and its length,
// first and last bytes pass core::IpsLooksComplete. Subdirectories, devices,
// pipes, links that lead nowhere and files that cannot be opened or read are
// left out without a word; hidden names (a leading dot) are never listed.
PatchScanResult ScanPatches(const std::filesystem::path& dir,
                            const std::function<void(std::size_t)>& counted = {});

}  // namespace tarvik::catalogue
