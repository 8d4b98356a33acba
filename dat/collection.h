// Checking a collection against a set of DATs: the files that the given
// paths stand for, each hashed and matched, and the games missing afterwards.
// The one implementation behind `dat check`, `dat rename`, `dat missing` and
// the windows; they only present what it returns.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dat/dat_set.h"
#include "dat/match.h"

namespace tarvik::dat {

struct CollectedFiles {
    std::vector<std::filesystem::path> files;
    std::vector<DatMessage> problems;  // folders that could not be read (errors)
};

// Paths as files: a folder stands for its regular files (with `recursive`,
// for those of its whole tree), hidden files and folders and links to folders
// left out, in path order; anything else stands for itself. The files of
// `skip` (the same file, however named) are left out.
CollectedFiles CollectFiles(const std::vector<std::filesystem::path>& paths, bool recursive,
                            const std::vector<std::filesystem::path>& skip = {});

// One file, or one member of a zip archive, and what it matched.
struct CheckedFile {
    std::string display;         // the path, or "ARCHIVE/MEMBER"
    std::string name;            // the file's own name (a member's last name part)
    std::filesystem::path path;  // the file itself; empty for a member of an archive
    FileMatch match;
};

struct CollectionCheck {
    std::vector<CheckedFile> files;        // in path order
    std::vector<DatMessage> problems;      // what could not be read (errors), in path order
    std::vector<DatSet::GameRef> missing;  // games not wholly found, in DAT order
    // For each problem, how many files came before it in path order: a face
    // that shows files and problems in one list puts problems[i] just before
    // files[filesBefore[i]].
    std::vector<std::size_t> filesBefore;
    // The check was stopped before every file was done: `files` and
    // `problems` hold what was done, and `missing` is empty (it would name
    // games whose files were not looked at).
    bool stopped = false;
};

struct CheckOptions {
    bool recursive = false;
    std::vector<std::filesystem::path> skip;  // never files of the collection (the DATs)
    // Called on the calling thread as files are done: (done, total).
    std::function<void(std::size_t, std::size_t)> progress;
    // Asked after each file: true stops the check there.
    std::function<bool()> stop;
};

// Hashes every file the paths stand for (on every core) and matches each
// against the set, which forgets any earlier matches first.
CollectionCheck CheckCollection(DatSet& set, const std::vector<std::filesystem::path>& paths,
                                const CheckOptions& options = {});

// The indexes of the missing games that belong to DAT `dat` of the set.
std::vector<std::uint32_t> MissingGamesOf(const std::vector<DatSet::GameRef>& missing,
                                          std::uint32_t dat);

// Writes the DAT of missing games `games` of `dat` (WriteGamesAsXml) to
// `path`, all or nothing: over a file that holds something else only when
// `replace` (WriteWholeFile), else only as a new file (WriteNewFile). False
// when the file held exactly this content already and was left as it was. A
// DAT that cannot be read again for the writing is a problem "not written:
// ...".
Expected<bool> WriteMissingDat(const Datafile& dat, const std::vector<std::uint32_t>& games,
                               const std::filesystem::path& path, bool replace);

// A file name for the DAT of a DAT's missing games: its header's name made
// safe for any file system ("/", "\\", ":" and other characters Windows
// refuses, and control characters, become "_"; no leading dot; at most 200
// bytes), and ".dat". The names given for the DATs of one set differ
// (" (2)", " (3)" ... before ".dat").
std::vector<std::string> MissingDatFileNames(const std::vector<Datafile>& dats);

// Test seam: `hook` runs with the files of every check once they are listed,
// before the first is hashed (to take one away meanwhile, say); an empty
// hook switches it off. Not for product code.
namespace test_seam {
void OnFilesListed(std::function<void(const std::vector<std::filesystem::path>&)> hook);
}  // namespace test_seam

}  // namespace tarvik::dat
