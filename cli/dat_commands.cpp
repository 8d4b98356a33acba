/*
 * Runs the checksum and DAT subcommands: `hash`, and `dat check`, `dat rename` and `dat missing`.
 * The constructor registers them on a CLI::App and binds every option into one shared State. After
 * parsing, `chosen` says whether one of them was given and `Run` dispatches to the matching Run
 * function. The DAT commands follow the same path: LoadSet reads the DATs, Check matches the PATH
 * arguments against them, and the command then prints, renames or writes. Problems go to the
 * Reporter as they occur, and the Reporter keeps the exit status; JSON output is built whole and
 * printed once at the end.
 */
#include "cli/dat_commands.h"

#include <sys/stat.h>

#include <algorithm>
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
#include "dat/check_report.h"
#include "dat/collection.h"
#include "dat/dat_set.h"
#include "dat/datafile.h"
#include "dat/hashing.h"
#include "dat/match.h"
#include "dat/rename_plan.h"

namespace tarvik::cli {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// All four subcommands bind their options to these same fields, so `paths`, `recursive` and `json`
// mean whatever the parsed subcommand filled in. The CLI::App pointers belong to the app and are
// kept only so that `chosen` and `Run` can ask `parsed()`.
struct DatCommands::State {
    CLI::App* hash = nullptr;
    CLI::App* check = nullptr;
    CLI::App* rename = nullptr;
    CLI::App* missing = nullptr;
    std::vector<std::string> dats;
    std::vector<std::string> paths;
    std::string output;
    // The default is one of the four values that `--system` accepts; LoadSet still falls back to
    // Auto if the text does not parse.
    std::string system = "auto";
    bool json = false;
    bool recursive = false;
    bool dryRun = false;
};

namespace {

// ---- files -----------------------------------------------------------------

// Reports the messages of the DAT module: warnings and notices as notices,
// errors as failures.
void Report(const std::vector<dat::DatMessage>& messages, Reporter& rep) {
    // Only errors go through Fail with kExitFailure; warnings and notices are shown without
    // changing the status.
    for (const auto& message : messages) {
        if (message.kind == dat::DatMessage::Kind::Error) {
            rep.Fail(message.source, dat::ProblemText(message.problem), kExitFailure);
        } else {
            rep.Notice(message.source, dat::ProblemText(message.problem));
        }
    }
}

// PATH arguments as files (see dat::CollectFiles); unreadable folders are reported.
std::vector<fs::path> ExpandFiles(const std::vector<std::string>& args, bool recursive,
                                  Reporter& rep) {
    // Problems are reported before the files are returned, so unreadable folders appear ahead of
    // any per-file output.
    auto collected = dat::CollectFiles({args.begin(), args.end()}, recursive);
    Report(collected.problems, rep);
    return std::move(collected.files);
}

// No escaping is done: a name that contains a quote character is printed as it is.
std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Hashes every file and hands each hashed item on; unreadable files and
// members are reported.
template <typename OnItem>
void HashAll(const std::vector<fs::path>& files, unsigned kinds, Reporter& rep, OnItem onItem) {
    std::size_t done = 0;
    // `done` counts every path result, failed ones included, so progress reaches the total even
    // when files are unreadable; the first call reports 0 of n.
    dat::HashPaths(files, kinds, [&](dat::PathDigests&& result) {
        rep.Progress(done++, files.size());
        // A problem with the whole path, such as an unreadable file or archive, drops all of its
        // items. An item error drops only that member, and the rest of the archive is still passed
        // on.
        if (result.problem) {
            rep.Fail(result.path, dat::ProblemText(*result.problem), kExitFailure);
            return;
        }
        for (auto& item : result.items) {
            if (!item.digests) {
                rep.Fail(item.display, dat::ProblemText(item.digests.error()), kExitFailure);
                continue;
            }
            onItem(result.path, item);
        }
    });
    // The progress display is cleared only once HashPaths has returned, so it does not mix with
    // the lines printed afterwards.
    rep.ClearProgress();
}

// ---- hash ------------------------------------------------------------------

Json DigestsJson(const dat::Digests& d) {
    // ordered_json keeps the keys in insertion order, so every digest object prints size, crc32,
    // md5, sha1 and sha256 in that order.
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
    const auto files = ExpandFiles(s.paths, s.recursive, rep);
    Json all = Json::array();
    // `image` holds the digests without a copier header. `whole` is present only when a header was
    // found, and it covers the entire file.
    HashAll(files, dat::kAllDigests, rep, [&](const fs::path&, const dat::ItemDigests& item) {
        const auto& d = *item.digests;
        // In JSON mode each item is collected into `all` and nothing is printed until every file
        // has been hashed. In text mode lines appear as each item arrives.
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
        // Indent of 2, non-ASCII left as is, and invalid UTF-8 in names replaced instead of making
        // dump throw.
        rep.Line(all.dump(2, ' ', false, Json::error_handler_t::replace));
    }
}

// ---- loading DATs -------------------------------------------------------------

// The DATs that --dat gives, and the files they were read from; nothing when
// any of them cannot be used.
struct LoadedSet {
    dat::DatSet set;
    std::vector<fs::path> files;
};
// Messages are reported whether loading succeeds or not. On failure the status is raised to
// kExitFailure and the caller must stop.
std::optional<LoadedSet> LoadSet(const DatCommands::State& s, Reporter& rep) {
    dat::DatLoadOptions options;
    options.system = dat::ParseSystemChoice(s.system).value_or(dat::SystemChoice::Auto);
    options.recursive = s.recursive;
    auto loaded = dat::LoadDats({s.dats.begin(), s.dats.end()}, options);
    Report(loaded.messages, rep);
    if (!loaded.ok()) {
        rep.Raise(kExitFailure);
        return std::nullopt;
    }
    return LoadedSet{dat::DatSet(std::move(loaded.dats)), std::move(loaded.files)};
}

// Checks the PATH arguments against the set; unreadable files are reported.
dat::CollectionCheck Check(const DatCommands::State& s, LoadedSet& loaded,
                           const std::vector<fs::path>& alsoSkip, Reporter& rep) {
    dat::CheckOptions options;
    options.recursive = s.recursive;
    // The DAT files themselves are skipped, so DATs that lie inside a scanned folder are not
    // checked as images. The `missing` command adds its own output files through `alsoSkip`.
    options.skip = loaded.files;
    options.skip.insert(options.skip.end(), alsoSkip.begin(), alsoSkip.end());
    options.progress = [&](std::size_t done, std::size_t total) { rep.Progress(done, total); };
    auto check = dat::CheckCollection(loaded.set, {s.paths.begin(), s.paths.end()}, options);
    rep.ClearProgress();
    Report(check.problems, rep);
    return check;
}

// ---- dat check -----------------------------------------------------------------

std::string CheckLine(const dat::DatSet& set, const dat::CheckedFile& file) {
    const auto& m = file.match;
    const dat::FileVerdict verdict = dat::VerdictOf(set, file);
    // A line reads `file: status "Game"` followed by the from-DAT text; a renamable file gets `,
    // DAT name "rom"`, and any other matching games follow as `, also "A", "B"`.
    std::string line = file.display + ": " + std::string(verdict.status);
    if (verdict.game == nullptr) {
        return line;
    }
    line += " " + Quoted(*verdict.game) + dat::FromDatText(set, m.rom->dat);
    if (verdict.renamable) {
        line += ", DAT name " + Quoted(*verdict.rom);
    }
    for (std::size_t i = 0; i < m.others.size(); ++i) {
        line += (i == 0 ? ", also " : ", ") + Quoted(set.game(m.others[i]).name) +
                dat::FromDatText(set, m.others[i].dat);
    }
    return line;
}

Json CheckJson(const dat::DatSet& set, const dat::CheckedFile& file) {
    // The `dat` and `otherDats` keys are added only when more than one DAT is loaded, so
    // single-DAT output does without them.
    const bool several = set.dats().size() > 1;
    const auto& m = file.match;
    const dat::FileVerdict verdict = dat::VerdictOf(set, file);
    Json j;
    PutPath(j, file.display);
    j["status"] = std::string(verdict.status);
    j["game"] = verdict.game != nullptr ? Json(*verdict.game) : Json(nullptr);
    if (several) {
        j["dat"] = m.rom ? Json(dat::DatName(set.dats()[m.rom->dat])) : Json(nullptr);
    }
    j["rom"] = verdict.rom != nullptr ? Json(*verdict.rom) : Json(nullptr);
    j["others"] = Json::array();
    for (const auto& other : m.others) {
        j["others"].push_back(set.game(other).name);
    }
    if (several) {
        j["otherDats"] = Json::array();
        for (const auto& other : m.others) {
            j["otherDats"].push_back(dat::DatName(set.dats()[other.dat]));
        }
    }
    return j;
}

void RunCheck(const DatCommands::State& s, Reporter& rep) {
    auto loaded = LoadSet(s, rep);
    if (!loaded) {
        return;
    }
    const auto check = Check(s, *loaded, {}, rep);
    const dat::DatSet& set = loaded->set;
    const bool several = set.dats().size() > 1;
    for (const auto& file : check.files) {
        // Every file that is not Matched raises kExitFault. The status is settled before any
        // output, and missing games never touch it.
        if (file.match.status != dat::FileStatus::Matched) {
            rep.Raise(kExitFault);
        }
    }
    // A GameRef indexes first the DAT within the set, then the game within that DAT.
    const auto gameName = [&](const dat::DatSet::GameRef& ref) {
        return set.dats()[ref.dat].games[ref.game].name;
    };
    if (s.json) {
        Json out;
        out["files"] = Json::array();
        for (const auto& file : check.files) {
            out["files"].push_back(CheckJson(set, file));
        }
        out["missing"] = Json::array();
        for (const auto& ref : check.missing) {
            out["missing"].push_back(gameName(ref));
        }
        // The per-DAT breakdown, with each DAT's own missing games, is added only with several
        // DATs, the same as in text mode below.
        if (several) {
            out["dats"] = Json::array();
            for (std::uint32_t d = 0; d < set.dats().size(); ++d) {
                Json one;
                one["dat"] = dat::DatName(set.dats()[d]);
                one["source"] = set.dats()[d].source;
                one["games"] = set.dats()[d].games.size();
                one["missing"] = Json::array();
                for (const auto g : dat::MissingGamesOf(check.missing, d)) {
                    one["missing"].push_back(set.dats()[d].games[g].name);
                }
                out["dats"].push_back(std::move(one));
            }
        }
        rep.Line(out.dump(2, ' ', false, Json::error_handler_t::replace));
        return;
    }
    for (const auto& file : check.files) {
        rep.Line(CheckLine(set, file));
    }
    for (const auto& ref : check.missing) {
        rep.Line("missing " + Quoted(gameName(ref)) + dat::FromDatText(set, ref.dat));
    }
    if (several) {
        for (std::uint32_t d = 0; d < set.dats().size(); ++d) {
            rep.Line(dat::DatPresentLine(set, check, d));
        }
    }
    rep.Line(dat::CheckSummary(set, check));
}

// ---- dat rename ----------------------------------------------------------------

// Where a dry run pretends to rename: the files that it moved away and the
// names it took, over what the folder really holds.
class PretendFolder {
  public:
    // A target counts as taken if an earlier pretend rename moved something there, or if it exists
    // on disk and no earlier pretend rename moved it away. For example, after a.gb is renamed to
    // b.gb, a later rename of c.gb to a.gb is allowed even though a.gb is still on disk.
    core::RenameOutcome Rename(const fs::path& from, const fs::path& to) {
        if (Exists(to)) {
            return {core::RenameResult::TargetExists, 0};
        }
        taken_.erase(from);
        freed_.insert(from);
        // A freed name that becomes a target is no longer free, so a third rename to that same
        // name is refused.
        freed_.erase(to);
        taken_.insert(to);
        return {core::RenameResult::Renamed, 0};
    }

  private:
    bool Exists(const fs::path& path) const {
        if (taken_.count(path) > 0) {
            return true;
        }
        // lstat checks the link itself, so a dangling symbolic link still counts as an existing
        // name.
        struct stat st {};
        return freed_.count(path) == 0 && ::lstat(path.c_str(), &st) == 0;
    }
    std::set<fs::path> taken_;
    std::set<fs::path> freed_;
};

void RunRenameFiles(const DatCommands::State& s, Reporter& rep) {
    auto loaded = LoadSet(s, rep);
    if (!loaded) {
        return;
    }
    const auto check = Check(s, *loaded, {}, rep);
    const dat::RenamePlan plan = dat::PlanRenames(loaded->set, check);
    // Matches inside archives are only noted; they are neither renamed nor counted as failures.
    for (const dat::CheckedFile* member : plan.inArchives) {
        rep.Notice(member->display, std::string(dat::StatusName(member->match.status)) +
                                        " inside an archive; not renamed");
    }
    // `pretend` must outlive CarryOutRenames, because the dry-run step captures it by reference.
    // Keeping it across all steps lets later pretend renames see the results of earlier ones.
    PretendFolder pretend;
    dat::RenameStep step = core::RenameNoReplace;
    if (s.dryRun) {
        step = [&pretend](const fs::path& from, const fs::path& to) {
            return pretend.Rename(from, to);
        };
    }
    // Any result other than Renamed, such as TargetExists, is reported as a failure with
    // kExitFailure, and the remaining renames are still listed.
    for (const auto& done : dat::CarryOutRenames(plan.renames, step)) {
        const auto& r = done.rename;
        if (done.outcome.result == core::RenameResult::Renamed) {
            rep.Line(ShowPath(r.from) + (s.dryRun ? ": would be renamed to " : ": renamed to ") +
                     Quoted(r.to.filename().string()));
        } else {
            rep.Fail(r.from, dat::RenameFailureText(done), kExitFailure);
        }
    }
}

// ---- dat missing ---------------------------------------------------------------

std::string GamesText(std::size_t count) {
    // Picks the singular for exactly one game: 1 gives "1 missing game" and 3 gives "3 missing
    // games".
    return std::to_string(count) + (count == 1 ? " missing game" : " missing games");
}

// One DAT of missing games written to `path`; `replace` allows replacing a
// file that differs (the output named by -o), else only a new file is made.
void WriteMissing(const dat::Datafile& dat, const std::vector<std::uint32_t>& games,
                  const fs::path& path, bool replace, Reporter& rep) {
    // `written` carries either an error or a flag: true when the file was written, false when it
    // already held the same content and was left alone.
    auto written = dat::WriteMissingDat(dat, games, path, replace);
    if (!written) {
        rep.Fail(path, dat::ProblemText(written.error()), kExitFailure);
        return;
    }
    rep.Line(ShowPath(path) + ": " + GamesText(games.size()) +
             (*written ? " written" : ", unchanged (not written)"));
}

void RunMissing(const DatCommands::State& s, Reporter& rep) {
    const fs::path output(s.output);
    auto loaded = LoadSet(s, rep);
    if (!loaded) {
        return;
    }
    const auto& dats = loaded->set.dats();
    std::error_code ec;
    // Output goes into a folder when there are several DATs, or when -o already names a directory.
    // Then each DAT's file is placed under it with a name from MissingDatFileNames.
    const bool intoFolder = dats.size() > 1 || fs::is_directory(output, ec);
    std::vector<fs::path> outputs;
    if (!intoFolder) {
        outputs.push_back(output);
    } else {
        for (const auto& name : dat::MissingDatFileNames(dats)) {
            outputs.push_back(output / name);
        }
    }
    // The planned output files are skipped as well, so missing-game DATs from an earlier run in
    // the scanned folder are not checked as images.
    const auto check = Check(s, *loaded, outputs, rep);
    if (intoFolder) {
        // Made only once the DATs are known to be usable.
        fs::create_directories(output, ec);
        // Errors from create_directories are swallowed into `ec`. This check catches them,
        // including an -o that names an existing ordinary file.
        if (!fs::is_directory(output, ec)) {
            rep.Fail(output,
                     "is not a directory (" + std::to_string(dats.size()) +
                         " DATs give one DAT of missing games each)",
                     kExitFailure);
            return;
        }
    }
    for (std::uint32_t d = 0; d < dats.size(); ++d) {
        // Replacing a file that differs is allowed only for the single file named by -o. In folder
        // mode each per-DAT file must either be new or already match.
        WriteMissing(dats[d], dat::MissingGamesOf(check.missing, d), outputs[d], !intoFolder, rep);
    }
}

}  // namespace

// State sits behind a unique_ptr so that the addresses CLI11 binds options to stay valid even if
// DatCommands is moved.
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
    // Exactly one of check, rename or missing must follow `dat`; `dat` alone fails to parse.
    dat->require_subcommand(1);
    dat->footer(
        "Exit status of check: 0 every file matched; 1 a file is misnamed, headered, a bad dump "
        "or unknown; 2 a DAT could not be read or used, or a file could not be read. rename and "
        "missing: 0, or 2 when a DAT or a file could not be read, a name was taken or a write "
        "failed. Missing games never change the status.");
    // The same State fields are bound on all three DAT subcommands. This works because only one of
    // them is parsed in a run.
    auto addCommon = [&](CLI::App* command) {
        command
            ->add_option("--dat", s.dats,
                         "DAT file (Logiqx XML or clrmamepro), zip of DATs, or directory of "
                         "DATs; repeatable")
            ->required()
            ->allow_extra_args(false);
        command
            ->add_option("--system", s.system,
                         "Which DATs of a pack or directory to use: auto (Game Boy and Game Boy "
                         "Color), gb, gbc or all")
            ->check(CLI::IsMember({"auto", "gb", "gbc", "all"}))
            ->capture_default_str();
        command->add_flag("-r,--recursive", s.recursive,
                          "A directory (of files or of DATs) stands for its whole tree");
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
    s.missing
        ->add_option("-o,--output", s.output,
                     "The DAT to write; with several DATs, the directory for one DAT each")
        ->required();
    s.missing->add_option("PATH", s.paths, "Files, zip archives or directories")->required();
}

DatCommands::~DatCommands() = default;

// True only when one of the four leaf subcommands was given; a bare `dat` never counts.
bool DatCommands::chosen() const {
    return s_->hash->parsed() || s_->check->parsed() || s_->rename->parsed() ||
           s_->missing->parsed();
}

// The first parsed subcommand, checked in the order hash, check, rename, missing, is run; if none
// was given, nothing happens.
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
