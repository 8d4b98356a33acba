// Which files of a directory the IPS selector offers: the files named *.ips,
// *.bps or *.ups (any letter case) that look like complete patches of that
// format, mixed in the order the directory enumeration returns them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/patch.h"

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

// The format a name's extension promises: ".ips", ".bps" or ".ups" at its
// end, in any letter case (as "*.ips" matches); none for any other name.
std::optional<core::PatchFormat> PatchExtensionFormat(std::string_view name);

// True for a name with one of the three extensions.
bool HasPatchExtension(std::string_view name);

// Lists the patches of `dir`. `counted` is told the number of entries (every
// file and subdirectory the enumeration returns, "." and ".." included,
// hidden ones left out) before any file is opened. A name is listed when it
// has a patch extension, is a regular file (through links), and its length
// and first bytes (IPS: and last bytes) pass core::PatchLooksComplete for the
// format of its extension: an IPS patch has at least 14 bytes, starts with
// "PATCH" and ends with "EOF"; a BPS patch at least 19 and starts with
// "BPS1"; a UPS patch at least 18 and starts with "UPS1". Subdirectories,
// devices, pipes, links that lead nowhere and files that cannot be opened or
// read are left out without a word; hidden names (a leading dot) are never
// listed.
PatchScanResult ScanPatches(const std::filesystem::path& dir,
                            const std::function<void(std::size_t)>& counted = {});

// The format of the file at `path` when ScanPatches would list it in its
// folder; none otherwise.
std::optional<core::PatchFormat> ListedPatchFormat(const std::filesystem::path& path);

}  // namespace tarvik::catalogue
