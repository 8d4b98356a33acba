/*
 * Finds the files to check and checks them against a DatSet. CollectFiles turns the given paths
 * into a file list, walking directories while skipping hidden entries, links to directories and
 * the files named in the skip list. CheckCollection hashes each file, with archive members
 * becoming separate items, matches every item in the set, records problems beside the files in
 * order, and asks the set for the missing games unless it was stopped. The missing games of one
 * DAT can then be written as XML under a name from MissingDatFileNames.
 */
#include "dat/collection.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <system_error>

#include "dat/check_report.h"
#include "dat/dat_builder.h"
#include "dat/hashing.h"
#include "dat/write_file.h"

namespace tarvik::dat {

namespace fs = std::filesystem;

namespace {

std::function<void(const std::vector<fs::path>&)>& ListedHook() {
    // A function-local static, so CheckCollection and the test seam share one hook; an empty
    // function means no call is made.
    static std::function<void(const std::vector<fs::path>&)> hook;
    return hook;
}

struct FileId {
    dev_t dev;
    ino_t ino;
    auto operator<=>(const FileId&) const = default;
};

std::optional<FileId> IdOf(const fs::path& path) {
    struct stat st {};
    // stat follows links, so a file reached by a link and the file itself give the same device and
    // inode pair.
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return FileId{st.st_dev, st.st_ino};
}

void Collect(const fs::path& dir, bool recursive, const std::set<FileId>& skip,
             std::vector<fs::path>& files, std::vector<DatMessage>& problems) {
    auto fail = [&](const char* text) {
        problems.push_back(DatMessage{DatMessage::Kind::Error, dir.string(), Problem{text, 0}});
    };
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        return fail("the directory could not be read");
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        // Skips "." and "..", if they appear, as well as hidden files and folders.
        if (name.empty() || name.front() == '.') {
            continue;
        }
        std::error_code typeEc;
        // A link to a directory is never followed, so a loop of links cannot make the recursion
        // endless.
        if (it->is_symlink(typeEc) && it->is_directory(typeEc)) {
            continue;
        }
        if (it->is_directory(typeEc)) {
            if (recursive) {
                Collect(path, recursive, skip, files, problems);
            }
            continue;
        }
        if (!it->is_regular_file(typeEc)) {
            continue;
        }
        // A file that cannot be stat'ed gets no id and is kept; hashing will report it.
        const auto id = IdOf(path);
        if (id && skip.count(*id) > 0) {
            continue;
        }
        files.push_back(path);
    }
    // An error left in `ec` after the loop means the listing stopped short; the files already
    // found are kept.
    if (ec) {
        fail("the directory could not be read to its end");
    }
}

// What Windows refuses in a file name, beside control characters.
bool IsUnsafeNameByte(unsigned char c) {
    return c < 0x20 || c == 0x7F ||
           std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

// Cuts UTF-8 text to at most `limit` bytes without splitting a character.
std::string CutUtf8(std::string text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = limit;
    // Steps back over continuation bytes (10xxxxxx) so that the cut falls at the start of a
    // character. For "abé" with limit 3, byte 3 is A9, so the text is cut at 2, giving "ab".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) {
        --end;
    }
    text.resize(end);
    return text;
}

std::string SafeStem(std::string_view name) {
    std::string stem;
    for (const char c : name) {
        stem += IsUnsafeNameByte(static_cast<unsigned char>(c)) ? '_' : c;
    }
    // No hidden file, and nothing Windows trims away at the end.
    const auto first = stem.find_first_not_of(". ");
    // The cut comes before the trailing trim because a cut can expose a trailing dot or space. For
    // example, "..Game: Boy. " becomes "Game_ Boy"; an all-dot name becomes "DAT".
    stem = first == std::string::npos ? std::string() : stem.substr(first);
    stem = CutUtf8(std::move(stem), 200);
    while (!stem.empty() && (stem.back() == '.' || stem.back() == ' ')) {
        stem.pop_back();
    }
    return stem.empty() ? std::string("DAT") : stem;
}

}  // namespace

CollectedFiles CollectFiles(const std::vector<fs::path>& paths, bool recursive,
                            const std::vector<fs::path>& skipFiles) {
    std::set<FileId> skip;
    for (const auto& file : skipFiles) {
        // A skip file that cannot be stat'ed is simply not skipped.
        if (const auto id = IdOf(file)) {
            skip.insert(*id);
        }
    }
    CollectedFiles collected;
    for (const auto& path : paths) {
        std::error_code ec;
        // A non-directory, including a path that does not exist, is passed on as given so that
        // hashing reports any trouble; errors here are ignored.
        if (!fs::is_directory(path, ec)) {
            collected.files.push_back(path);
            continue;
        }
        std::vector<fs::path> found;
        Collect(path, recursive, skip, found, collected.problems);
        // Each directory's finds are sorted on their own, while the given paths keep their order.
        std::sort(found.begin(), found.end());
        collected.files.insert(collected.files.end(), std::make_move_iterator(found.begin()),
                               std::make_move_iterator(found.end()));
    }
    return collected;
}

CollectionCheck CheckCollection(DatSet& set, const std::vector<fs::path>& paths,
                                const CheckOptions& options) {
    set.ForgetMatches();
    CollectionCheck check;
    CollectedFiles collected = CollectFiles(paths, options.recursive, options.skip);
    check.problems = std::move(collected.problems);
    // Each problem records how many files were checked before it, so that problems can be shown in
    // place among the files; collection problems come before any file.
    check.filesBefore.assign(check.problems.size(), 0);
    const auto& files = collected.files;
    if (ListedHook()) {
        ListedHook()(files);
    }
    std::size_t done = 0;
    auto fail = [&check](DatMessage message) {
        check.problems.push_back(std::move(message));
        check.filesBefore.push_back(check.files.size());
    };
    // An archive yields one item per member; such a file has an empty path and is known by its
    // display name.
    HashPaths(
        files, kMatchDigests,
        [&](PathDigests&& result) {
            // Progress is reported before the count goes up, so it shows the results already
            // handled out of the total.
            if (options.progress) {
                options.progress(done, files.size());
            }
            ++done;
            if (result.problem) {
                fail(DatMessage{DatMessage::Kind::Error, result.path.string(), *result.problem});
                return;
            }
            for (auto& item : result.items) {
                if (!item.digests) {
                    fail(DatMessage{DatMessage::Kind::Error, item.display, item.digests.error()});
                    continue;
                }
                CheckedFile file{item.display, item.name, item.inArchive ? fs::path() : result.path,
                                 set.Match(*item.digests, item.name)};
                check.files.push_back(std::move(file));
            }
        },
        options.stop);
    // HashPaths gives every result unless `stop` said so.
    check.stopped = done < files.size();
    // A stopped check leaves `missing` empty, because absence can only be judged once every file
    // has been seen.
    if (check.stopped) {
        return check;
    }
    check.missing = set.Missing();
    return check;
}

std::vector<std::uint32_t> MissingGamesOf(const std::vector<DatSet::GameRef>& missing,
                                          std::uint32_t dat) {
    std::vector<std::uint32_t> games;
    for (const auto& ref : missing) {
        if (ref.dat == dat) {
            games.push_back(ref.game);
        }
    }
    return games;
}

Expected<bool> WriteMissingDat(const Datafile& dat, const std::vector<std::uint32_t>& games,
                               const fs::path& path, bool replace) {
    // The content is built whole before anything is written, so a failure to build it leaves
    // `path` untouched.
    auto content = WriteGamesAsXml(dat, games);
    if (!content) {
        return Problem{"not written: " + ProblemText(content.error())};
    }
    return replace ? WriteWholeFile(path, *content) : WriteNewFile(path, *content);
}

std::vector<std::string> MissingDatFileNames(const std::vector<Datafile>& dats) {
    std::vector<std::string> names;
    for (const auto& dat : dats) {
        const fs::path file =
            dat.location.member.empty() ? dat.location.path : fs::path(dat.location.member);
        const std::string stem =
            SafeStem(dat.header.name.empty() ? file.stem().string() : dat.header.name);
        std::string name = stem + ".dat";
        // Case aside, as some file systems compare names.
        for (int n = 2;
             std::any_of(names.begin(), names.end(),
                         [&](const std::string& taken) { return EqualsNoCase(taken, name); });
             ++n) {
            // Each repeat gets the first free number: two DATs named "Nintendo - Game Boy" become
            // "Nintendo - Game Boy.dat" and "Nintendo - Game Boy (2).dat".
            name = stem + " (" + std::to_string(n) + ").dat";
        }
        names.push_back(std::move(name));
    }
    return names;
}

namespace test_seam {

void OnFilesListed(std::function<void(const std::vector<fs::path>&)> hook) {
    // The hook runs on the collected list before any hashing starts.
    ListedHook() = std::move(hook);
}

}  // namespace test_seam

}  // namespace tarvik::dat
