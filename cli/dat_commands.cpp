#include "cli/dat_commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/json_path.h"
#include "cli/reporter.h"
#include "core/rename_file.h"
#include "dat/datafile.h"
#include "dat/hashing.h"
#include "dat/match.h"
#include "dat/write_file.h"

namespace tarvik::cli {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct DatCommands::State {
    CLI::App* hash = nullptr;
    CLI::App* check = nullptr;
    CLI::App* rename = nullptr;
    CLI::App* missing = nullptr;
    std::vector<std::string> dats;
    std::vector<std::string> paths;
    std::string output;
    bool json = false;
    bool recursive = false;
    bool dryRun = false;
};

namespace {

// ---- files -----------------------------------------------------------------

struct FileId {
    dev_t dev;
    ino_t ino;
    auto operator<=>(const FileId&) const = default;
};

std::optional<FileId> IdOf(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return FileId{st.st_dev, st.st_ino};
}

// The regular files of `dir` (and with `recursive` of its whole tree), hidden
// ones left out, links to folders not followed, the files in `skip` (the DATs
// and the output themselves) left out.
void CollectFiles(const fs::path& dir, bool recursive, const std::set<FileId>& skip,
                  std::vector<fs::path>& files, Reporter& rep) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        rep.Fail(dir, "the directory could not be read", kExitFailure);
        return;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        if (name.empty() || name.front() == '.') {
            continue;
        }
        std::error_code typeEc;
        if (it->is_symlink(typeEc) && it->is_directory(typeEc)) {
            continue;
        }
        if (it->is_directory(typeEc)) {
            if (recursive) {
                CollectFiles(path, recursive, skip, files, rep);
            }
            continue;
        }
        if (!it->is_regular_file(typeEc)) {
            continue;
        }
        const auto id = IdOf(path);
        if (id && skip.count(*id) > 0) {
            continue;
        }
        files.push_back(path);
    }
    if (ec) {
        rep.Fail(dir, "the directory could not be read to its end", kExitFailure);
    }
}

// PATH arguments as files: a directory stands for its files (with -r for its
// tree), in path order; anything else is taken as it stands.
std::vector<fs::path> ExpandFiles(const std::vector<std::string>& args, bool recursive,
                                  const std::vector<fs::path>& skipFiles, Reporter& rep) {
    std::set<FileId> skip;
    for (const auto& file : skipFiles) {
        if (const auto id = IdOf(file)) {
            skip.insert(*id);
        }
    }
    std::vector<fs::path> files;
    for (const auto& arg : args) {
        const fs::path path(arg);
        std::error_code ec;
        if (!fs::is_directory(path, ec)) {
            files.push_back(path);
            continue;
        }
        std::vector<fs::path> found;
        CollectFiles(path, recursive, skip, found, rep);
        std::sort(found.begin(), found.end());
        files.insert(files.end(), std::make_move_iterator(found.begin()),
                     std::make_move_iterator(found.end()));
    }
    return files;
}

std::string Describe(const dat::Problem& problem) {
    if (problem.line == 0) {
        return problem.text;
    }
    return "line " + std::to_string(problem.line) + ": " + problem.text;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Hashes every file and hands each hashed item on; unreadable files and
// members are reported.
template <typename OnItem>
void HashAll(const std::vector<fs::path>& files, unsigned kinds, Reporter& rep, OnItem onItem) {
    std::size_t done = 0;
    dat::HashPaths(files, kinds, [&](dat::PathDigests&& result) {
        rep.Progress(done++, files.size());
        if (result.problem) {
            rep.Fail(result.path, Describe(*result.problem), kExitFailure);
            return;
        }
        for (auto& item : result.items) {
            if (!item.digests) {
                rep.Fail(item.display, Describe(item.digests.problem()), kExitFailure);
                continue;
            }
            onItem(result.path, item);
        }
    });
    rep.ClearProgress();
}

// ---- hash ------------------------------------------------------------------

Json DigestsJson(const dat::Digests& d) {
    Json j;
    j["size"] = d.size;
    j["crc32"] = dat::Crc32Text(d.crc32);
    j["md5"] = dat::HexText(d.md5);
    j["sha1"] = dat::HexText(d.sha1);
    j["sha256"] = dat::HexText(d.sha256);
    return j;
}

std::string DigestsLine(const dat::Digests& d) {
    return "size " + std::to_string(d.size) + " crc32 " + dat::Crc32Text(d.crc32) + " md5 " +
           dat::HexText(d.md5) + " sha1 " + dat::HexText(d.sha1) + " sha256 " +
           dat::HexText(d.sha256);
}

void RunHash(const DatCommands::State& s, Reporter& rep) {
    const auto files = ExpandFiles(s.paths, s.recursive, {}, rep);
    Json all = Json::array();
    HashAll(files, dat::kAllDigests, rep, [&](const fs::path&, const dat::ItemDigests& item) {
        const auto& d = *item.digests;
        if (s.json) {
            Json j;
            PutPath(j, item.display);
            j.update(DigestsJson(d.image));
            j["copierHeader"] = d.whole.has_value();
            if (d.whole) {
                j["wholeFile"] = DigestsJson(*d.whole);
            }
            all.push_back(std::move(j));
            return;
        }
        rep.Line(item.display + ": " + DigestsLine(d.image));
        if (d.whole) {
            rep.Line(item.display + " (whole file): " + DigestsLine(*d.whole));
        }
    });
    if (s.json) {
        rep.Line(all.dump(2, ' ', false, Json::error_handler_t::replace));
    }
}

// ---- loading DATs -------------------------------------------------------------

std::vector<fs::path> DatPaths(const DatCommands::State& s) {
    return {s.dats.begin(), s.dats.end()};
}

// Every DAT given, or nothing when any of them cannot be used.
std::optional<dat::DatSet> LoadDats(const DatCommands::State& s, Reporter& rep) {
    std::vector<dat::Datafile> dats;
    bool failed = false;
    for (const auto& path : DatPaths(s)) {
        auto stream = dat::OpenDat(path);
        if (!stream) {
            rep.Fail(path, Describe(stream.problem()), kExitFailure);
            failed = true;
            continue;
        }
        const std::string& name = stream->name;
        auto loaded = dat::ParseDat(*stream->bytes, name, [&](const dat::Problem& warning) {
            rep.Notice(name, Describe(warning));
        });
        if (!loaded) {
            rep.Fail(stream->name, Describe(loaded.problem()), kExitFailure);
            failed = true;
            continue;
        }
        dats.push_back(std::move(*loaded));
    }
    if (failed) {
        return std::nullopt;
    }
    return dat::DatSet(std::move(dats));
}

struct MatchedItem {
    std::string display;
    std::string name;
    fs::path path;  // the file itself (empty for a member of an archive)
    dat::FileMatch match;
};

// Loads the DATs, hashes the files and matches each; `onMatch` sees every
// file in path order.
template <typename OnMatch>
std::optional<dat::DatSet> MatchFiles(const DatCommands::State& s,
                                      const std::vector<fs::path>& alsoSkip, Reporter& rep,
                                      OnMatch onMatch) {
    auto set = LoadDats(s, rep);
    if (!set) {
        return std::nullopt;
    }
    auto skip = DatPaths(s);
    skip.insert(skip.end(), alsoSkip.begin(), alsoSkip.end());
    const auto files = ExpandFiles(s.paths, s.recursive, skip, rep);
    HashAll(
        files, dat::kMatchDigests, rep, [&](const fs::path& file, const dat::ItemDigests& item) {
            const MatchedItem matched{item.display, item.name, item.inArchive ? fs::path() : file,
                                      set->Match(*item.digests, item.name)};
            onMatch(*set, matched);
        });
    return set;
}

// ---- dat check -----------------------------------------------------------------

std::string CheckLine(const dat::DatSet& set, const MatchedItem& item) {
    const auto& m = item.match;
    std::string line = item.display + ": " + std::string(dat::StatusName(m.status));
    if (!m.rom) {
        return line;
    }
    line += " " + Quoted(set.game(*m.rom).name);
    if (m.status == dat::FileStatus::Misnamed || m.status == dat::FileStatus::Headered) {
        line += ", DAT name " + Quoted(set.rom(*m.rom).name);
    }
    for (std::size_t i = 0; i < m.others.size(); ++i) {
        line += (i == 0 ? ", also " : ", ") + Quoted(set.game(m.others[i]).name);
    }
    return line;
}

Json CheckJson(const dat::DatSet& set, const MatchedItem& item) {
    const auto& m = item.match;
    Json j;
    PutPath(j, item.display);
    j["status"] = std::string(dat::StatusName(m.status));
    j["game"] = m.rom ? Json(set.game(*m.rom).name) : Json(nullptr);
    j["rom"] = m.rom ? Json(set.rom(*m.rom).name) : Json(nullptr);
    j["others"] = Json::array();
    for (const auto& other : m.others) {
        j["others"].push_back(set.game(other).name);
    }
    return j;
}

void RunCheck(const DatCommands::State& s, Reporter& rep) {
    Json files = Json::array();
    std::map<dat::FileStatus, std::size_t> counts;
    std::size_t total = 0;
    const auto set = MatchFiles(s, {}, rep, [&](const dat::DatSet& dats, const MatchedItem& item) {
        ++counts[item.match.status];
        ++total;
        if (item.match.status != dat::FileStatus::Matched) {
            rep.Raise(kExitFault);
        }
        if (s.json) {
            files.push_back(CheckJson(dats, item));
        } else {
            rep.Line(CheckLine(dats, item));
        }
    });
    if (!set) {
        return;
    }
    const auto missing = set->Missing();
    if (s.json) {
        Json out;
        out["files"] = std::move(files);
        out["missing"] = Json::array();
        for (const auto& ref : missing) {
            out["missing"].push_back(set->dats()[ref.dat].games[ref.game].name);
        }
        rep.Line(out.dump(2, ' ', false, Json::error_handler_t::replace));
        return;
    }
    for (const auto& ref : missing) {
        rep.Line("missing " + Quoted(set->dats()[ref.dat].games[ref.game].name));
    }
    std::string summary = std::to_string(total) + (total == 1 ? " file: " : " files: ");
    const dat::FileStatus order[] = {dat::FileStatus::Matched, dat::FileStatus::Misnamed,
                                     dat::FileStatus::Headered, dat::FileStatus::BadDump,
                                     dat::FileStatus::Unknown};
    for (const auto status : order) {
        summary += std::to_string(counts[status]) + " " + std::string(dat::StatusName(status)) +
                   (status == dat::FileStatus::Unknown ? "; " : ", ");
    }
    const std::size_t games = set->gameCount();
    summary += std::to_string(games - missing.size()) + " of " + std::to_string(games) +
               " games present, " + std::to_string(missing.size()) + " missing";
    rep.Line(summary);
}

// ---- dat rename ----------------------------------------------------------------

struct PlannedRename {
    fs::path from;
    fs::path to;
};

// Where a dry run pretends to rename: the files that it moved away and the
// names it took, over what the folder really holds.
class PretendFolder {
  public:
    core::RenameOutcome Rename(const fs::path& from, const fs::path& to) {
        if (Exists(to)) {
            return {core::RenameResult::TargetExists, 0};
        }
        taken_.erase(from);
        freed_.insert(from);
        freed_.erase(to);
        taken_.insert(to);
        return {core::RenameResult::Renamed, 0};
    }

  private:
    bool Exists(const fs::path& path) const {
        if (taken_.count(path) > 0) {
            return true;
        }
        struct stat st {};
        return freed_.count(path) == 0 && ::lstat(path.c_str(), &st) == 0;
    }
    std::set<fs::path> taken_;
    std::set<fs::path> freed_;
};

void RunRenameFiles(const DatCommands::State& s, Reporter& rep) {
    std::vector<PlannedRename> planned;
    const auto set = MatchFiles(s, {}, rep, [&](const dat::DatSet& dats, const MatchedItem& item) {
        const auto status = item.match.status;
        if (status != dat::FileStatus::Misnamed && status != dat::FileStatus::Headered) {
            return;
        }
        const std::string& datName = dats.rom(*item.match.rom).name;
        if (item.path.empty()) {
            rep.Notice(item.display,
                       std::string(dat::StatusName(status)) + " inside an archive; not renamed");
            return;
        }
        if (datName != item.name && dat::IsPlainFileName(datName)) {
            planned.push_back({item.path, item.path.parent_path() / datName});
        }
    });
    if (!set) {
        return;
    }
    // A name may be freed by a later rename of the batch (one file's new name
    // is another's old one), so clashes are tried again while any rename goes
    // through; what still clashes then is reported.
    PretendFolder pretend;
    auto rename = [&](const PlannedRename& r) {
        return s.dryRun ? pretend.Rename(r.from, r.to) : core::RenameNoReplace(r.from, r.to);
    };
    std::vector<PlannedRename> pending = std::move(planned);
    for (bool progress = true; progress && !pending.empty();) {
        progress = false;
        std::vector<PlannedRename> clashed;
        for (const auto& r : pending) {
            const auto outcome = rename(r);
            const std::string newName = Quoted(r.to.filename().string());
            switch (outcome.result) {
                case core::RenameResult::Renamed:
                    progress = true;
                    rep.Line(ShowPath(r.from) +
                             (s.dryRun ? ": would be renamed to " : ": renamed to ") + newName);
                    break;
                case core::RenameResult::TargetExists:
                    clashed.push_back(r);
                    break;
                case core::RenameResult::Failed:
                    rep.Fail(r.from,
                             "not renamed to " + newName + " (" +
                                 std::generic_category().message(outcome.error) + ")",
                             kExitFailure);
                    break;
            }
        }
        pending = std::move(clashed);
    }
    for (const auto& r : pending) {
        rep.Fail(r.from, "not renamed: " + ShowPath(r.to) + " already exists", kExitFailure);
    }
}

// ---- dat missing ---------------------------------------------------------------

void RunMissing(const DatCommands::State& s, Reporter& rep) {
    const fs::path output(s.output);
    const auto set = MatchFiles(s, {output}, rep, [](const dat::DatSet&, const MatchedItem&) {});
    if (!set) {
        return;
    }
    std::vector<dat::GameSelection> selections;
    for (const auto& path : DatPaths(s)) {
        selections.push_back({path, {}});
    }
    const auto missing = set->Missing();
    for (const auto& ref : missing) {
        selections[ref.dat].ordinals.push_back(set->dats()[ref.dat].games[ref.game].ordinal);
    }
    auto content = dat::WriteDatSubset(selections);
    if (!content) {
        rep.Fail(output, "not written: " + Describe(content.problem()), kExitFailure);
        return;
    }
    auto written = dat::WriteWholeFile(output, *content);
    if (!written) {
        rep.Fail(output, Describe(written.problem()), kExitFailure);
        return;
    }
    const std::string games =
        std::to_string(missing.size()) + (missing.size() == 1 ? " missing game" : " missing games");
    rep.Line(ShowPath(output) + ": " + games +
             (*written ? " written" : ", unchanged (not written)"));
}

}  // namespace

DatCommands::DatCommands(CLI::App& app) : s_(std::make_unique<State>()) {
    State& s = *s_;
    s.hash = app.add_subcommand(
        "hash", "CRC32, MD5, SHA-1 and SHA-256 of files, without their copier header");
    s.hash->footer(
        "The copier header is found by length (length modulo 1024 is 512); a file that has one "
        "gets a second line with the digests of the whole file. Exit status: 0 every file was "
        "hashed; 2 a file or archive member could not be read (the others are still hashed).");
    s.hash->add_flag("--json", s.json, "Print one JSON array");
    s.hash->add_flag("-r,--recursive", s.recursive, "A directory stands for its whole tree");
    s.hash->add_option("PATH", s.paths, "Files, zip archives or directories")->required();

    auto* dat = app.add_subcommand("dat", "Check a collection against DAT files");
    dat->require_subcommand(1);
    dat->footer(
        "Exit status of check: 0 every file matched; 1 a file is misnamed, headered, a bad dump "
        "or unknown; 2 a DAT could not be read or used, or a file could not be read. rename and "
        "missing: 0, or 2 when a DAT or a file could not be read, a name was taken or a write "
        "failed. Missing games never change the status.");
    auto addCommon = [&](CLI::App* command) {
        command->add_option("--dat", s.dats, "DAT file (XML, or a zip holding one); repeatable")
            ->required()
            ->allow_extra_args(false);
        command->add_flag("-r,--recursive", s.recursive, "A directory stands for its whole tree");
    };
    s.check = dat->add_subcommand("check", "Give each file its status against the DATs");
    addCommon(s.check);
    s.check->add_flag("--json", s.json, "Print one JSON object");
    s.check->add_option("PATH", s.paths, "Files, zip archives or directories")->required();

    s.rename =
        dat->add_subcommand("rename", "Rename misnamed and headered files to the DAT's names");
    addCommon(s.rename);
    s.rename->add_flag("--dry-run", s.dryRun, "Say what would be renamed, rename nothing");
    s.rename->add_option("PATH", s.paths, "Files or directories")->required();

    s.missing = dat->add_subcommand("missing", "Write a DAT of the games that no file matched");
    addCommon(s.missing);
    s.missing->add_option("-o,--output", s.output, "The DAT to write")->required();
    s.missing->add_option("PATH", s.paths, "Files, zip archives or directories")->required();
}

DatCommands::~DatCommands() = default;

bool DatCommands::chosen() const {
    return s_->hash->parsed() || s_->check->parsed() || s_->rename->parsed() ||
           s_->missing->parsed();
}

void DatCommands::Run(Reporter& rep) const {
    if (s_->hash->parsed()) {
        RunHash(*s_, rep);
    } else if (s_->check->parsed()) {
        RunCheck(*s_, rep);
    } else if (s_->rename->parsed()) {
        RunRenameFiles(*s_, rep);
    } else if (s_->missing->parsed()) {
        RunMissing(*s_, rep);
    }
}

}  // namespace tarvik::cli
