// The command line's grammar: CLI11 subcommands, each handed to its command.

#include <algorithm>
#include <array>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/dat_commands.h"
#include "cli/patch_commands.h"
#include "cli/reporter.h"

#ifndef TARVIK_BUILD_ID
// The build id ends up in the --version text; this default applies when the build does not define
// it.
#define TARVIK_BUILD_ID "unknown"
#endif

namespace tarvik::cli {

namespace {

// The build id is joined to the text by literal concatenation at compile time.
constexpr const char* kVersion = "tarvik-cli 2.1 (build " TARVIK_BUILD_ID ")";

// The five words accepted by --sort; the same words appear in the IsMember check on --sort, so a
// parsed value is always found here.
constexpr std::array<std::pair<std::string_view, catalogue::SortKey>, 5> kSortKeys = {{
    {"file", catalogue::SortKey::FileName},
    {"rom", catalogue::SortKey::RomName},
    {"licensee", catalogue::SortKey::Licensee},
    {"megabit", catalogue::SortKey::MegaBit},
    {"type", catalogue::SortKey::RomType},
}};

catalogue::SortKey SortKeyNamed(std::string_view name) {
    for (const auto& [key, value] : kSortKeys) {
        if (key == name) {
            return value;
        }
    }
    // Thrown only when the two word lists disagree; the std::exception handler in RunCli reports
    // it against the listed directory.
    throw std::out_of_range("no sort key " + std::string(name));
}

// Which commands get their options built. Building all of them costs a
// script that runs the program once per image more than the command itself
// does on a small one, so a command is built only when its name is among the
// arguments: a command whose name is not there cannot be chosen, and so
// cannot change how the arguments parse. The list of commands with their
// descriptions is shown only by --help, which therefore gets all of them.
class Grammar {
  public:
    // argv[0] is skipped when present. args_ holds views into argv, which must outlive the
    // Grammar.
    Grammar(int argc, char** argv) : args_(argv + (argc > 0 ? 1 : 0), argv + argc) {
        for (const std::string_view arg : args_) {
            // -h also inside a group of short flags (-qh), --help also with a value.
            const bool shortFlags = arg.size() > 1 && arg[0] == '-' && arg[1] != '-';
            // "-qh" turns help on because it is a group of short flags containing h. Any
            // single-dash argument containing h does too, which only means every command gets
            // built.
            if ((shortFlags && arg.find('h') != std::string_view::npos) || arg == "--help" ||
                arg.starts_with("--help=")) {
                help_ = true;
            }
        }
    }
    // With help asked for, every command is built, so that --help can list them all.
    bool Wants(std::string_view command) const { return help_ || Named(command); }

  private:
    // Only a whole argument matches: "info" does, "info.gb" does not.
    bool Named(std::string_view word) const {
        return std::find(args_.begin(), args_.end(), word) != args_.end();
    }
    std::vector<std::string_view> args_;
    bool help_ = false;
};

// A command that was never built is null and so never chosen; parsed() is true once CLI11 matched
// it.
bool Chosen(const CLI::App* command) {
    return command != nullptr && command->parsed();
}

}  // namespace

int RunCli(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err,
           const CliEnv& env) {
    CLI::App app{
        "Looks after Game Boy cartridge image collections: shows headers, repairs "
        "checksums, renames, adds and removes copier headers, applies and makes IPS, BPS and "
        "UPS patches and writes catalogues.",
        "tarvik-cli"};
    app.set_version_flag("--version", kVersion, "Print the version and exit");
    // Options the chosen command does not know go up to the main app, so -q also works after the
    // command name.
    app.fallthrough();
    app.footer(
        "Exit status: 0 success; 1 a file is not a valid Game Boy image (nothing was written to "
        "it), verify found a wrong checksum or patch info a patch's own CRC32 wrong; 2 usage "
        "error, unreadable or unwritable file, "
        "malformed patch, refused operation or any other failure. With several files every file "
        "is tried and the highest status wins.");
    bool quiet = false;
    app.add_flag("-q,--quiet", quiet, "Print nothing but errors");

    // The Grammar must exist before any command is added, since it decides which ones are added.
    const Grammar grammar(argc, argv);

    // info
    CLI::App* info = nullptr;
    bool infoJson = false;
    bool infoRecursive = false;
    std::vector<std::string> infoPaths;
    if (grammar.Wants("info")) {
        info = app.add_subcommand("info", "Show the cartridge information of each image");
        info->add_flag("--json", infoJson, "Print one JSON array");
        info->add_flag("-r,--recursive", infoRecursive,
                       "A directory stands for every image below it");
        // required() demands at least one path.
        info->add_option("PATH", infoPaths, "Image files (directories with -r)")->required();
    }

    // verify
    CLI::App* verify = nullptr;
    bool verifyRecursive = false;
    std::vector<std::string> verifyPaths;
    if (grammar.Wants("verify")) {
        verify = app.add_subcommand("verify", "Check both checksums; exit status 1 if wrong");
        verify->add_flag("-r,--recursive", verifyRecursive,
                         "A directory stands for every image below it");
        verify->add_option("PATH", verifyPaths, "Image files (directories with -r)")->required();
    }

    // fix
    CLI::App* fix = nullptr;
    bool fixDryRun = false;
    bool fixRecursive = false;
    std::vector<std::string> fixPaths;
    if (grammar.Wants("fix")) {
        fix = app.add_subcommand("fix", "Repair the header and global checksums");
        fix->add_flag("--dry-run", fixDryRun, "Say what would change, write nothing");
        fix->add_flag("-r,--recursive", fixRecursive,
                      "A directory stands for every image below it");
        fix->add_option("PATH", fixPaths, "Image files (directories with -r)")->required();
    }

    // rename
    CLI::App* rename = nullptr;
    bool renameFix = false;
    std::string renameFile;
    std::string renameName;
    if (grammar.Wants("rename")) {
        rename = app.add_subcommand("rename", "Write the internal game name");
        rename->add_flag("--fix-checksums", renameFix, "Repair the checksums afterwards");
        rename->add_option("FILE", renameFile, "Image file")->required();
        rename
            ->add_option("NAME", renameName,
                         "New internal name (16 characters, 15 on colour); put -- before a name "
                         "that starts with -")
            ->required();
    }

    // header add / header remove
    CLI::App* headerAdd = nullptr;
    CLI::App* headerRemove = nullptr;
    bool headerAddPad = false;
    std::string headerAddFile;
    std::string headerRemoveFile;
    if (grammar.Wants("header")) {
        auto* header = app.add_subcommand("header", "Add or remove the 512-byte copier header");
        // Exactly one of add and remove must follow header.
        header->require_subcommand(1);
        headerAdd = header->add_subcommand("add", "Put a copier header in front of the image");
        headerAdd->add_flag("--pad", headerAddPad,
                            "Pad the image to the next whole size if needed");
        headerAdd->add_option("FILE", headerAddFile, "Image file")->required();
        headerRemove = header->add_subcommand("remove", "Drop the copier header");
        headerRemove->add_option("FILE", headerRemoveFile, "Image file")->required();
    }

    // pad
    CLI::App* pad = nullptr;
    std::string padFile;
    if (grammar.Wants("pad")) {
        pad = app.add_subcommand("pad", "Pad the image to the next whole size");
        pad->add_option("FILE", padFile, "Image file")->required();
    }

    // ips apply
    CLI::App* ipsApply = nullptr;
    bool ipsFix = false;
    std::string ipsPatch;
    std::string ipsFile;
    if (grammar.Wants("ips")) {
        auto* ips = app.add_subcommand("ips", "IPS patches");
        ips->require_subcommand(1);
        ipsApply = ips->add_subcommand("apply", "Apply an IPS patch to an image");
        ipsApply->add_flag("--fix-checksums", ipsFix, "Repair the checksums afterwards");
        ipsApply->add_option("PATCH", ipsPatch, "IPS patch file")->required();
        ipsApply->add_option("FILE", ipsFile, "Image file")->required();
    }

    // repair
    CLI::App* repair = nullptr;
    bool repairCopier = false;
    bool repairPad = false;
    bool repairFix = false;
    std::string repairFile;
    if (grammar.Wants("repair")) {
        repair = app.add_subcommand("repair", "Write the boot logo back into a damaged header");
        repair->add_flag("--copier-header", repairCopier,
                         "The file has a copier header (logo at 0x304)");
        repair->add_flag("--pad", repairPad, "Pad the image to the next whole size if needed");
        repair->add_flag("--fix-checksums", repairFix, "Repair the checksums afterwards");
        repair->add_option("FILE", repairFile, "File to repair")->required();
    }

    // scan
    CLI::App* scan = nullptr;
    bool scanAll = false;
    std::string scanDir;
    if (grammar.Wants("scan")) {
        scan = app.add_subcommand("scan", "List the images of a directory");
        scan->add_flag("--all", scanAll, "Every file of 20,480 bytes or more, image or not");
        scan->add_option("DIR", scanDir, "Directory")->required();
    }

    // list
    CLI::App* list = nullptr;
    CLI::Option* outOpt = nullptr;
    ListArgs listArgs;
    std::string listDir;
    // The sort key used when --sort is not given.
    std::string listSort = "file";
    std::string listLogin;
    std::string listServer;
    std::string listFolder;
    std::string listLink;
    std::string listOut;
    bool listPasswordStdin = false;
    if (grammar.Wants("list")) {
        list = app.add_subcommand("list", "Write the catalogue (Tarvik.LST or Tarvik.HTM)");
        auto* htmlFlag = list->add_flag("--html", listArgs.html, "Write the HTML page");
        list->add_option("--sort", listSort, "Sort key: file, rom, licensee, megabit, type")
            ->check(CLI::IsMember({"file", "rom", "licensee", "megabit", "type"}));
        list->add_flag("--rom-type", listArgs.romType,
                       "Add the ROM type column (allows --sort type)");
        list->add_flag("--all", listArgs.all, "Every file of 20,480 bytes or more, image or not");
        // needs(htmlFlag) refuses the link options without --html.
        auto* loginOpt =
            list->add_option("--login", listLogin, "Login name of the links")->needs(htmlFlag);
        auto* serverOpt = list->add_option("--server", listServer, "Server address of the links")
                              ->needs(htmlFlag);
        auto* folderOpt =
            list->add_option("--folder", listFolder, "Folder of the links (default: DIR)")
                ->needs(htmlFlag);
        auto* passwordOpt = list->add_flag("--password-stdin", listPasswordStdin,
                                           "Read the links' password from standard input")
                                ->needs(htmlFlag);
        // A base link given as it stands leaves nothing for login, server, folder or password to
        // build, so these are refused with it.
        list->add_option("--link", listLink, "Base link, used as it stands")
            ->needs(htmlFlag)
            ->excludes(loginOpt)
            ->excludes(serverOpt)
            ->excludes(folderOpt)
            ->excludes(passwordOpt);
        // Kept so that its count can tell whether -o was given at all.
        outOpt = list->add_option(
            "-o,--output", listOut,
            "Directory to write the listing into (default: the program's directory, "
            "else the per-user data directory)");
        list->add_option("DIR", listDir, "Directory to list")->required();
    }

    // hash, dat check / dat rename / dat missing
    std::optional<DatCommands> datCommands;
    if (grammar.Wants("hash") || grammar.Wants("dat")) {
        // The dat commands are constructed only when hash or dat appears among the arguments (or
        // help was asked for).
        datCommands.emplace(app);
    }
    // patch apply / patch create / patch info
    PatchCommands patchCommands;
    if (grammar.Wants("patch")) {
        patchCommands.Add(app);
    }

    try {
        // CLI11 also reports --help and --version by throwing a ParseError, which app.exit below
        // turns into output and status 0.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // An argument that looks like an option but is none (a file or a name
        // that begins with -) is named, whatever else went wrong because of it.
        for (const auto& extra : app.remaining(true)) {
            // A lone "-" and the "--" separator are not taken for options.
            if (extra.size() > 1 && extra.front() == '-' && extra != "--") {
                err << "tarvik-cli: unknown option \"" << extra
                    << "\" (to pass an argument that begins with -, put -- before it)\n"
                    << "Run with --help for more information.\n";
                return kExitFailure;
            }
        }
        // app.exit prints the help, version or error message; only its 0 becomes kExitOk.
        return app.exit(e, out, err) == 0 ? kExitOk : kExitFailure;
    }

    Reporter rep(out, err, quiet, env.stderrIsTerminal, env.stdoutIsTerminal);
    // Empty when no command was parsed, for example when only -q was given.
    if (app.get_subcommands().empty()) {
        // Checked here rather than by CLI11, so that an unknown command is named.
        rep.ProgramError("a command is required\nRun with --help for more information.");
        return rep.status();
    }
    // The file or directory a single-file command works on: a failure that
    // escapes the command is still reported for it.
    std::string subject;
    try {
        // The chain tries each built command in turn; a parsed command that matches none of the
        // branches falls through to the patch commands.
        if (datCommands && datCommands->chosen()) {
            datCommands->Run(rep);
        } else if (Chosen(info)) {
            RunInfo(ExpandPaths(infoPaths, infoRecursive, rep), infoJson, rep);
        } else if (Chosen(verify)) {
            RunFix(ExpandPaths(verifyPaths, verifyRecursive, rep), FixMode::Verify, rep);
        } else if (Chosen(fix)) {
            RunFix(ExpandPaths(fixPaths, fixRecursive, rep),
                   fixDryRun ? FixMode::DryRun : FixMode::Repair, rep);
        } else if (Chosen(rename)) {
            subject = renameFile;
            RunRename(renameFile, renameName, renameFix, rep);
        } else if (Chosen(headerAdd)) {
            subject = headerAddFile;
            RunHeaderAdd(headerAddFile, headerAddPad, rep);
        } else if (Chosen(headerRemove)) {
            subject = headerRemoveFile;
            RunHeaderRemove(headerRemoveFile, rep);
        } else if (Chosen(pad)) {
            subject = padFile;
            RunPad(padFile, rep);
        } else if (Chosen(ipsApply)) {
            subject = ipsFile;
            RunIpsApply(ipsPatch, ipsFile, ipsFix, rep);
        } else if (Chosen(repair)) {
            subject = repairFile;
            RunRepair(repairFile, repairCopier, repairPad, repairFix, rep);
        } else if (Chosen(scan)) {
            subject = scanDir;
            RunScan(scanDir, scanAll, rep);
        } else if (Chosen(list)) {
            subject = listDir;
            listArgs.dir = listDir;
            listArgs.sortKey = SortKeyNamed(listSort);
            // This check happens after parsing, since it depends on two options together; it ends
            // the run with the usage status.
            if (listArgs.sortKey == catalogue::SortKey::RomType && !listArgs.romType) {
                rep.ProgramError("--sort type needs --rom-type");
                return rep.status();
            }
            // Only options actually given are copied into listArgs; absent ones leave its
            // defaults.
            if (list->count("--login") > 0) {
                listArgs.login = listLogin;
            }
            if (list->count("--server") > 0) {
                listArgs.server = listServer;
            }
            if (list->count("--folder") > 0) {
                listArgs.folder = listFolder;
            }
            if (list->count("--link") > 0) {
                listArgs.link = listLink;
            }
            if (outOpt->count() > 0) {
                listArgs.outDir = listOut;
            }
            // Never from the command line, where other users could read it.
            if (listPasswordStdin) {
                // The password is read from the stream passed in as in.
                listArgs.password = ReadPassword(in);
            }
            RunList(listArgs, env, rep);
        } else {
            patchCommands.Run(rep);
        }
    } catch (const std::bad_alloc&) {
        if (subject.empty()) {
            rep.ProgramError("not enough memory");
        } else {
            // With a subject, the failure is reported against that file or directory.
            rep.Fail(subject, "not enough memory", kExitFailure);
        }
    } catch (const std::exception& e) {
        if (subject.empty()) {
            rep.ProgramError(e.what());
        } else {
            rep.Fail(subject, e.what(), kExitFailure);
        }
    }
    // Flushing first makes a failed buffered write show up in the stream's state before it is
    // tested.
    out.flush();
    if (!out) {
        // A result that did not arrive (a full disk behind a redirection) is a failure.
        rep.ProgramError("standard output could not be written");
    }
    return rep.status();
}

int RunCli(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
    // Uses a default-constructed CliEnv.
    return RunCli(argc, argv, in, out, err, CliEnv{});
}

// Builds an argv like the one main receives: "tarvik-cli" in front and a null at the end. For
// example, {"info", "a.gb"} gives argc 3. The pointers are taken only after storage is complete,
// and both vectors live through the call.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const CliEnv& env) {
    std::vector<std::string> storage;
    storage.reserve(args.size() + 1);
    storage.emplace_back("tarvik-cli");
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    for (auto& arg : storage) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    return RunCli(static_cast<int>(storage.size()), argv.data(), in, out, err, env);
}

}  // namespace tarvik::cli
