/*
 * Turns the paths given to it into loaded DATs and one list of messages. LoadDats feeds each path
 * to a single SetLoader. The loader first lists what the path stands for as candidates: the file
 * itself, a folder's DAT files and zip members, or an archive's members. It also records the files
 * it read. It then either loads every candidate or, when a path yields several and the choice is
 * not All, reads only their headers, picks the Game Boy ones and loads those. `failed_` tells
 * whether the path being added has already produced an error.
 */
#include "dat/dat_set.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "dat/archive.h"
#include "dat/dat_builder.h"

namespace tarvik::dat {

namespace fs = std::filesystem;

namespace {

// At most this many DAT names are listed when none is taken.
constexpr std::size_t kNamesListed = 10;

// Compares ASCII letters without regard to case, so SystemTakes matches "GAME BOY" and "game boy"
// alike.
bool ContainsNoCase(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

// A DAT to read: a file, or a member of an archive.
struct Candidate {
    DatLocation location;
    std::string display;
};

class SetLoader {
  public:
    SetLoader(const DatLoadOptions& options, LoadedDats& out) : options_(options), out_(out) {}

    // A path that is missing or unreadable is neither a folder nor named as a zip. It therefore
    // becomes a single candidate, and its failure is reported when Load opens it.
    void Add(const fs::path& path) {
        std::vector<Candidate> candidates;
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            FromFolder(path, candidates);
            // An empty folder is an error only when listing it raised none, so a folder already
            // reported as unreadable is not reported again as empty.
            if (candidates.empty() && !failed_) {
                Error(path.string(), "holds no DAT file");
            }
        } else if (IsZipName(path)) {
            FromArchive(path, /*inFolder=*/false, candidates);
        } else {
            candidates.push_back(Candidate{{path, {}}, path.string()});
            out_.files.push_back(path);
        }
        // Cleared here, so Choose stops only for errors raised while it reads headers, not for
        // errors met while listing this path.
        failed_ = false;
        // Zero or one candidate is loaded whatever its system. With All, every candidate is loaded
        // and no notice is given.
        if (candidates.size() <= 1 || options_.system == SystemChoice::All) {
            for (const auto& candidate : candidates) {
                Load(candidate);
            }
            return;
        }
        Choose(path, candidates);
    }

  private:
    // Every error marks the current path as failed; both Add and Choose read that flag.
    void Error(std::string source, std::string text, std::uint64_t line = 0) {
        out_.messages.push_back(
            DatMessage{DatMessage::Kind::Error, std::move(source), Problem{std::move(text), line}});
        failed_ = true;
    }

    void Notice(std::string source, std::string text) {
        out_.messages.push_back(
            DatMessage{DatMessage::Kind::Notice, std::move(source), Problem{std::move(text), 0}});
    }

    void FromFolder(const fs::path& dir, std::vector<Candidate>& candidates) {
        std::vector<fs::path> files;
        ListFolder(dir, files);
        // Sorted only after the whole listing, so a recursive listing comes out in full path order
        // rather than folder by folder.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            if (IsZipName(file)) {
                FromArchive(file, /*inFolder=*/true, candidates);
            } else if (IsDatMemberName(file.filename().string())) {
                candidates.push_back(Candidate{{file, {}}, file.string()});
                out_.files.push_back(file);
            }
        }
    }

    void ListFolder(const fs::path& dir, std::vector<fs::path>& files) {
        std::error_code ec;
        fs::directory_iterator it(dir, ec);
        if (ec) {
            return Error(dir.string(), "the directory could not be read");
        }
        // increment(ec) is used instead of ++ so that a failure partway through sets ec rather
        // than throwing; the check after the loop reports it.
        for (const fs::directory_iterator end; it != end; it.increment(ec)) {
            const fs::path& path = it->path();
            const std::string name = path.filename().string();
            std::error_code typeEc;
            // A name starting with a dot is hidden and skipped, together with everything under it.
            // A link to a folder is skipped, so recursion never follows it. A link to a file
            // passes is_regular_file, because that follows the link, and is kept.
            if (name.empty() || name.front() == '.' ||
                (it->is_symlink(typeEc) && it->is_directory(typeEc))) {
                continue;
            }
            if (it->is_directory(typeEc)) {
                if (options_.recursive) {
                    ListFolder(path, files);
                }
            } else if (it->is_regular_file(typeEc)) {
                files.push_back(path);
            }
        }
        if (ec) {
            Error(dir.string(), "the directory could not be read to its end");
        }
    }

    // In a folder only the members named as DATs count: a zip of images
    // beside the DATs is no DAT.
    void FromArchive(const fs::path& path, bool inFolder, std::vector<Candidate>& candidates) {
        auto archive = Archive::Open(path);
        if (!archive) {
            return Error(path.string(), archive.error().text);
        }
        std::vector<const Archive::Member*> dats;
        for (const auto& member : archive->members()) {
            if (IsDatMemberName(member.name)) {
                dats.push_back(&member);
            }
        }
        // An archive given on its own whose single member has any name is taken as that DAT.
        // Inside a folder this fallback is off, so a lone image in a zip is never read as a DAT.
        if (dats.empty() && !inFolder && archive->members().size() == 1) {
            dats.push_back(&archive->members().front());
        }
        if (dats.empty()) {
            // In a folder, an archive without DATs is only a notice and does not fail the path;
            // given directly, it is an error.
            if (inFolder) {
                return Notice(path.string(), "holds no DAT file; passed over");
            }
            return Error(path.string(), "the archive holds no DAT file");
        }
        for (const auto* member : dats) {
            candidates.push_back(
                Candidate{{path, member->name}, path.string() + "/" + member->name});
        }
        // The archive is recorded once among the files read, however many of its members are
        // taken.
        out_.files.push_back(path);
    }

    // Opens the candidate afresh and parses it fully. Each skipped entry is forwarded as a warning
    // under the stream's name. A DAT that fails to parse is an error and is not added; a parsed
    // one keeps the location it came from.
    void Load(const Candidate& candidate) {
        auto stream = OpenDat(candidate.location);
        if (!stream) {
            return Error(candidate.display, stream.error().text, stream.error().line);
        }
        const std::string& name = stream->name;
        auto dat = ParseDat(*stream->bytes, name, [&](const Problem& warning) {
            out_.messages.push_back(DatMessage{DatMessage::Kind::Warning, name, warning});
        });
        if (!dat) {
            return Error(name, dat.error().text, dat.error().line);
        }
        dat->location = candidate.location;
        out_.dats.push_back(std::move(*dat));
    }

    // The DATs of one path that the system choice takes, by their headers.
    void Choose(const fs::path& path, const std::vector<Candidate>& candidates) {
        std::vector<std::string> names;
        std::vector<const Candidate*> taken;
        for (const auto& candidate : candidates) {
            auto stream = OpenDat(candidate.location);
            if (!stream) {
                Error(candidate.display, stream.error().text, stream.error().line);
                continue;
            }
            auto header = ParseDatHeader(*stream->bytes, stream->name);
            if (!header) {
                Error(stream->name, header.error().text, header.error().line);
                continue;
            }
            // A header without a name is listed by the candidate's display form instead.
            names.push_back(header->header.name.empty() ? candidate.display : header->header.name);
            if (SystemTakes(options_.system, header->header.name)) {
                taken.push_back(&candidate);
            }
        }
        // Any candidate that could not be read sets failed_, and then nothing from this path is
        // loaded. Past this point, names holds exactly one entry per candidate, in the same order,
        // so it can be indexed by a candidate's position.
        if (failed_) {
            return;
        }
        const std::string choice = "--system " + std::string(SystemChoiceName(options_.system));
        const std::string count = std::to_string(candidates.size());
        if (taken.empty()) {
            // With 12 DATs and none taken, the text lists the first 10 names and ends with " and 2
            // more".
            std::string text = "no " + Systems() + " DAT among its " + count + " DATs (" + choice +
                               "; --system all uses every one); it holds ";
            for (std::size_t i = 0; i < names.size() && i < kNamesListed; ++i) {
                text += (i == 0 ? "" : ", ") + Quoted(names[i]);
            }
            if (names.size() > kNamesListed) {
                text += " and " + std::to_string(names.size() - kNamesListed) + " more";
            }
            return Error(path.string(), text);
        }
        std::string text =
            choice + " uses " + std::to_string(taken.size()) + " of its " + count + " DATs:";
        for (std::size_t i = 0; i < taken.size(); ++i) {
            // The pointer difference gives the candidate's index in candidates, which is also its
            // index in names.
            const auto at = static_cast<std::size_t>(taken[i] - candidates.data());
            text += (i == 0 ? " " : ", ") + Quoted(names[at]);
        }
        // The notice comes before the chosen DATs' own warnings in the message list.
        Notice(path.string(), text);
        for (const auto* candidate : taken) {
            Load(*candidate);
        }
    }

    // All never gets here, since Add loads every candidate for it; Auto takes the default branch.
    std::string Systems() const {
        switch (options_.system) {
            case SystemChoice::GameBoy:
                return "Game Boy";
            case SystemChoice::GameBoyColor:
                return "Game Boy Color";
            default:
                return "Game Boy or Game Boy Color";
        }
    }

    const DatLoadOptions& options_;
    LoadedDats& out_;
    bool failed_ = false;  // an error for the path being added
};

}  // namespace

// Matches only the exact lower-case words that SystemChoiceName gives; any other spelling, "GB"
// included, gives nullopt.
std::optional<SystemChoice> ParseSystemChoice(std::string_view word) {
    for (const auto choice : {SystemChoice::Auto, SystemChoice::GameBoy, SystemChoice::GameBoyColor,
                              SystemChoice::All}) {
        if (word == SystemChoiceName(choice)) {
            return choice;
        }
    }
    return std::nullopt;
}

std::string_view SystemChoiceName(SystemChoice choice) {
    switch (choice) {
        case SystemChoice::Auto:
            return "auto";
        case SystemChoice::GameBoy:
            return "gb";
        case SystemChoice::GameBoyColor:
            return "gbc";
        case SystemChoice::All:
            return "all";
    }
    return "auto";
}

bool SystemTakes(SystemChoice choice, std::string_view datName) {
    if (choice == SystemChoice::All) {
        return true;
    }
    // A name such as "Game Boy Advance (Parent-Clone)" is refused by every choice but All. "Game
    // Boy Color" is taken by gbc and auto, and a plain "Game Boy" by gb and auto.
    if (!ContainsNoCase(datName, "Game Boy") || ContainsNoCase(datName, "Advance")) {
        return false;
    }
    const bool color = ContainsNoCase(datName, "Game Boy Color");
    switch (choice) {
        case SystemChoice::GameBoy:
            return !color;
        case SystemChoice::GameBoyColor:
            return color;
        default:
            return true;
    }
}

// False for an empty set even when no error was raised, so a run where every path was passed over
// is not ok.
bool LoadedDats::ok() const {
    return !dats.empty() && std::none_of(messages.begin(), messages.end(), [](const auto& m) {
        return m.kind == DatMessage::Kind::Error;
    });
}

LoadedDats LoadDats(const std::vector<fs::path>& paths, const DatLoadOptions& options) {
    LoadedDats loaded;
    // One loader serves all paths, so DATs and messages accumulate in the order the paths are
    // given.
    SetLoader loader(options, loaded);
    for (const auto& path : paths) {
        loader.Add(path);
    }
    return loaded;
}

}  // namespace tarvik::dat
