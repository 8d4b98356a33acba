// Hashing files and zip members as images: the digests of the image without
// its copier header (found by the core's length rule) and, when a header is
// there, of the whole file as well; many files at once on every core.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dat/digest.h"
#include "dat/problem.h"
#include "dat/source.h"

namespace tarvik::dat {

struct ImageDigests {
    Digests image;                 // without the copier header
    std::optional<Digests> whole;  // the whole file; only when a copier header is present
};

// Hashes the source's stated length in one pass. With `split` a second thread
// computes MD5 beside the others (worth it for one large file).
Expected<ImageDigests> HashImage(ByteSource& source, unsigned kinds, bool split);

// One hashed thing: a plain file or one member of a zip archive.
struct ItemDigests {
    std::string display;     // the path, or "ARCHIVE/MEMBER" for a member
    std::string name;        // the file's own name (a member's last name part)
    bool inArchive = false;  // a member: it cannot be renamed
    Expected<ImageDigests> digests;
};

struct PathDigests {
    std::filesystem::path path;
    std::optional<Problem> problem;  // the file or archive could not be opened at all
    std::vector<ItemDigests> items;  // one for a file, one per member for an archive
};

// A file, or every member of a file whose name ends in ".zip".
PathDigests HashPath(const std::filesystem::path& path, unsigned kinds, bool split);

// Hashes the paths on every core; `onResult` runs on the calling thread for
// each path in the given order. When `stop` (asked after each result) says
// so, no further result is given: the files being hashed then are finished
// and dropped.
void HashPaths(const std::vector<std::filesystem::path>& paths, unsigned kinds,
               const std::function<void(PathDigests&&)>& onResult,
               const std::function<bool()>& stop = nullptr);

}  // namespace tarvik::dat
