// The command line's grammar: CLI11 subcommands, each handed to its command.

#include <exception>
#include <iostream>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/dat_commands.h"
#include "cli/patch_commands.h"
#include "cli/reporter.h"

#ifndef TARVIK_BUILD_ID
#define TARVIK_BUILD_ID "unknown"
#endif

namespace tarvik::cli {

namespace {

constexpr const char* kVersion = "tarvik-cli 2.1 (build " TARVIK_BUILD_ID ")";

const std::map<std::string, catalogue::SortKey> kSortKeys = {
    {"file", catalogue::SortKey::FileName},
    {"rom", catalogue::SortKey::RomName},
    {"licensee", catalogue::SortKey::Licensee},
    {"megabit", catalogue::SortKey::MegaBit},
    {"type", catalogue::SortKey::RomType}};

}  // namespace

int RunCli(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err,
           const CliEnv& env) {
    CLI::App app{
        "Looks after Game Boy cartridge image collections: shows headers, repairs "
        "checksums, renames, adds and removes copier headers, applies and makes IPS, BPS and "
        "UPS patches and writes catalogues.",
        "tarvik-cli"};
    app.set_version_flag("--version", kVersion, "Print the version and exit");
    app.fallthrough();
    app.footer(
        "Exit status: 0 success; 1 a file is not a valid Game Boy image (nothing was written to "
        "it), verify found a wrong checksum or patch info a patch's own CRC32 wrong; 2 usage "
        "error, unreadable or unwritable file, "
        "malformed patch, refused operation or any other failure. With several files every file "
        "is tried and the highest status wins.");
    bool quiet = false;
    app.add_flag("-q,--quiet", quiet, "Print nothing but errors");

    // info
    auto* info = app.add_subcommand("info", "Show the cartridge information of each image");
    bool infoJson = false;
    bool infoRecursive = false;
    std::vector<std::string> infoPaths;
    info->add_flag("--json", infoJson, "Print one JSON array");
    info->add_flag("-r,--recursive", infoRecursive, "A directory stands for every image below it");
    info->add_option("PATH", infoPaths, "Image files (directories with -r)")->required();

    // verify
    auto* verify = app.add_subcommand("verify", "Check both checksums; exit status 1 if wrong");
    bool verifyRecursive = false;
    std::vector<std::string> verifyPaths;
    verify->add_flag("-r,--recursive", verifyRecursive,
                     "A directory stands for every image below it");
    verify->add_option("PATH", verifyPaths, "Image files (directories with -r)")->required();

    // fix
    auto* fix = app.add_subcommand("fix", "Repair the header and global checksums");
    bool fixDryRun = false;
    bool fixRecursive = false;
    std::vector<std::string> fixPaths;
    fix->add_flag("--dry-run", fixDryRun, "Say what would change, write nothing");
    fix->add_flag("-r,--recursive", fixRecursive, "A directory stands for every image below it");
    fix->add_option("PATH", fixPaths, "Image files (directories with -r)")->required();

    // rename
    auto* rename = app.add_subcommand("rename", "Write the internal game name");
    bool renameFix = false;
    std::string renameFile;
    std::string renameName;
    rename->add_flag("--fix-checksums", renameFix, "Repair the checksums afterwards");
    rename->add_option("FILE", renameFile, "Image file")->required();
    rename
        ->add_option("NAME", renameName,
                     "New internal name (16 characters, 15 on colour); put -- before a name "
                     "that starts with -")
        ->required();

    // header add / header remove
    auto* header = app.add_subcommand("header", "Add or remove the 512-byte copier header");
    header->require_subcommand(1);
    auto* headerAdd = header->add_subcommand("add", "Put a copier header in front of the image");
    bool headerAddPad = false;
    std::string headerAddFile;
    headerAdd->add_flag("--pad", headerAddPad, "Pad the image to the next whole size if needed");
    headerAdd->add_option("FILE", headerAddFile, "Image file")->required();
    auto* headerRemove = header->add_subcommand("remove", "Drop the copier header");
    std::string headerRemoveFile;
    headerRemove->add_option("FILE", headerRemoveFile, "Image file")->required();

    // pad
    auto* pad = app.add_subcommand("pad", "Pad the image to the next whole size");
    std::string padFile;
    pad->add_option("FILE", padFile, "Image file")->required();

    // ips apply
    auto* ips = app.add_subcommand("ips", "IPS patches");
    ips->require_subcommand(1);
    auto* ipsApply = ips->add_subcommand("apply", "Apply an IPS patch to an image");
    bool ipsFix = false;
    std::string ipsPatch;
    std::string ipsFile;
    ipsApply->add_flag("--fix-checksums", ipsFix, "Repair the checksums afterwards");
    ipsApply->add_option("PATCH", ipsPatch, "IPS patch file")->required();
    ipsApply->add_option("FILE", ipsFile, "Image file")->required();

    // repair
    auto* repair = app.add_subcommand("repair", "Write the boot logo back into a damaged header");
    bool repairCopier = false;
    bool repairPad = false;
    bool repairFix = false;
    std::string repairFile;
    repair->add_flag("--copier-header", repairCopier,
                     "The file has a copier header (logo at 0x304)");
    repair->add_flag("--pad", repairPad, "Pad the image to the next whole size if needed");
    repair->add_flag("--fix-checksums", repairFix, "Repair the checksums afterwards");
    repair->add_option("FILE", repairFile, "File to repair")->required();

    // scan
    auto* scan = app.add_subcommand("scan", "List the images of a directory");
    bool scanAll = false;
    std::string scanDir;
    scan->add_flag("--all", scanAll, "Every file of 20,480 bytes or more, image or not");
    scan->add_option("DIR", scanDir, "Directory")->required();

    // list
    auto* list = app.add_subcommand("list", "Write the catalogue (Tarvik.LST or Tarvik.HTM)");
    ListArgs listArgs;
    std::string listDir;
    std::string listSort = "file";
    std::string listLogin;
    std::string listServer;
    std::string listFolder;
    std::string listLink;
    std::string listOut;
    bool listPasswordStdin = false;
    auto* htmlFlag = list->add_flag("--html", listArgs.html, "Write the HTML page");
    list->add_option("--sort", listSort, "Sort key: file, rom, licensee, megabit, type")
        ->check(CLI::IsMember({"file", "rom", "licensee", "megabit", "type"}));
    list->add_flag("--rom-type", listArgs.romType, "Add the ROM type column (allows --sort type)");
    list->add_flag("--all", listArgs.all, "Every file of 20,480 bytes or more, image or not");
    auto* loginOpt =
        list->add_option("--login", listLogin, "Login name of the links")->needs(htmlFlag);
    auto* serverOpt =
        list->add_option("--server", listServer, "Server address of the links")->needs(htmlFlag);
    auto* folderOpt = list->add_option("--folder", listFolder, "Folder of the links (default: DIR)")
                          ->needs(htmlFlag);
    auto* passwordOpt = list->add_flag("--password-stdin", listPasswordStdin,
                                       "Read the links' password from standard input")
                            ->needs(htmlFlag);
    list->add_option("--link", listLink, "Base link, used as it stands")
        ->needs(htmlFlag)
        ->excludes(loginOpt)
        ->excludes(serverOpt)
        ->excludes(folderOpt)
        ->excludes(passwordOpt);
    auto* outOpt =
        list->add_option("-o,--output", listOut,
                         "Directory to write the listing into (default: the program's directory, "
                         "else the per-user data directory)");
    list->add_option("DIR", listDir, "Directory to list")->required();

    const DatCommands datCommands(app);
    // patch apply / patch create / patch info
    PatchCommands patchCommands;
    patchCommands.Add(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // An argument that looks like an option but is none (a file or a name
        // that begins with -) is named, whatever else went wrong because of it.
        for (const auto& extra : app.remaining(true)) {
            if (extra.size() > 1 && extra.front() == '-' && extra != "--") {
                err << "tarvik-cli: unknown option \"" << extra
                    << "\" (to pass an argument that begins with -, put -- before it)\n"
                    << "Run with --help for more information.\n";
                return kExitFailure;
            }
        }
        return app.exit(e, out, err) == 0 ? kExitOk : kExitFailure;
    }

    Reporter rep(out, err, quiet, env.stderrIsTerminal, env.stdoutIsTerminal);
    if (app.get_subcommands().empty()) {
        // Checked here rather than by CLI11, so that an unknown command is named.
        rep.ProgramError("a command is required\nRun with --help for more information.");
        return rep.status();
    }
    // The file or directory a single-file command works on: a failure that
    // escapes the command is still reported for it.
    std::string subject;
    try {
        if (datCommands.chosen()) {
            datCommands.Run(rep);
        } else if (*info) {
            RunInfo(ExpandPaths(infoPaths, infoRecursive, rep), infoJson, rep);
        } else if (*verify) {
            RunFix(ExpandPaths(verifyPaths, verifyRecursive, rep), FixMode::Verify, rep);
        } else if (*fix) {
            RunFix(ExpandPaths(fixPaths, fixRecursive, rep),
                   fixDryRun ? FixMode::DryRun : FixMode::Repair, rep);
        } else if (*rename) {
            subject = renameFile;
            RunRename(renameFile, renameName, renameFix, rep);
        } else if (*headerAdd) {
            subject = headerAddFile;
            RunHeaderAdd(headerAddFile, headerAddPad, rep);
        } else if (*headerRemove) {
            subject = headerRemoveFile;
            RunHeaderRemove(headerRemoveFile, rep);
        } else if (*pad) {
            subject = padFile;
            RunPad(padFile, rep);
        } else if (*ipsApply) {
            subject = ipsFile;
            RunIpsApply(ipsPatch, ipsFile, ipsFix, rep);
        } else if (*repair) {
            subject = repairFile;
            RunRepair(repairFile, repairCopier, repairPad, repairFix, rep);
        } else if (*scan) {
            subject = scanDir;
            RunScan(scanDir, scanAll, rep);
        } else if (*list) {
            subject = listDir;
            listArgs.dir = listDir;
            listArgs.sortKey = kSortKeys.at(listSort);
            if (listArgs.sortKey == catalogue::SortKey::RomType && !listArgs.romType) {
                rep.ProgramError("--sort type needs --rom-type");
                return rep.status();
            }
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
            rep.Fail(subject, "not enough memory", kExitFailure);
        }
    } catch (const std::exception& e) {
        if (subject.empty()) {
            rep.ProgramError(e.what());
        } else {
            rep.Fail(subject, e.what(), kExitFailure);
        }
    }
    out.flush();
    if (!out) {
        // A result that did not arrive (a full disk behind a redirection) is a failure.
        rep.ProgramError("standard output could not be written");
    }
    return rep.status();
}

int RunCli(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
    return RunCli(argc, argv, in, out, err, CliEnv{});
}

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
