// The commands of tarvik-cli. Each works through the core and the catalogue,
// reports through a Reporter and leaves its exit status there.
#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/listing.h"
#include "cli/cli.h"
#include "cli/reporter.h"
#include "core/file_read.h"

namespace tarvik::cli {

// Turns PATH arguments into files. With `recursive` a directory stands for
// every valid image below it, in path order; without it a directory is an
// error. Unreadable directories are reported.
std::vector<std::filesystem::path> ExpandPaths(const std::vector<std::string>& args, bool recursive,
                                               Reporter& rep);

void RunInfo(const std::vector<std::filesystem::path>& files, bool json, Reporter& rep);

enum class FixMode { Repair, DryRun, Verify };
void RunFix(const std::vector<std::filesystem::path>& files, FixMode mode, Reporter& rep);

void RunRename(const std::filesystem::path& file, const std::string& nameUtf8, bool fixChecksums,
               Reporter& rep);

void RunHeaderAdd(const std::filesystem::path& file, bool pad, Reporter& rep);
void RunHeaderRemove(const std::filesystem::path& file, Reporter& rep);
void RunPad(const std::filesystem::path& file, Reporter& rep);

void RunIpsApply(const std::filesystem::path& patch, const std::filesystem::path& file,
                 bool fixChecksums, Reporter& rep);

// The checksum repair of --fix-checksums on patched bytes in memory: the line
// `fix` would print (about `shown`), with `changed` raised when a checksum
// changes. Empty, after reporting about `file` (exit status 1), when the
// patched bytes are no valid image.
std::optional<std::string> RepairPatchedChecksums(const std::filesystem::path& file,
                                                  const std::filesystem::path& shown,
                                                  core::Bytes& image, bool& changed, Reporter& rep);

void RunRepair(const std::filesystem::path& file, bool copierHeader, bool pad, bool fixChecksums,
               Reporter& rep);

void RunScan(const std::filesystem::path& dir, bool all, Reporter& rep);

struct ListArgs {
    std::filesystem::path dir;
    bool html = false;
    catalogue::SortKey sortKey = catalogue::SortKey::FileName;
    bool romType = false;
    bool all = false;
    std::optional<std::string> login;
    std::optional<std::string> server;
    std::optional<std::string> folder;
    std::optional<std::string> password;  // read from standard input only
    std::optional<std::string> link;
    std::optional<std::filesystem::path> outDir;
};
void RunList(const ListArgs& args, const CliEnv& env, Reporter& rep);

// The password as given on standard input: everything, one trailing newline dropped.
std::string ReadPassword(std::istream& in);

}  // namespace tarvik::cli
