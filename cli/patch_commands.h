// The `patch` commands of tarvik-cli: apply (IPS, BPS, UPS), create (IPS,
// BPS) and info. Kept apart from the other commands; app.cpp adds them to
// its grammar with Add() and runs the chosen one with Run().
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "cli/reporter.h"

namespace CLI {
class App;
}

namespace tarvik::cli {

struct PatchApplyArgs {
    std::filesystem::path patch;
    std::filesystem::path image;
    std::optional<std::filesystem::path> output;  // -o: a new file instead of the image
    bool dryRun = false;
    bool ignoreChecksums = false;
    bool exact = false;  // never apply behind a copier header
    bool fixChecksums = false;
};
void RunPatchApply(const PatchApplyArgs& args, Reporter& rep);

enum class PatchCreateFormat { Ips, Bps };
void RunPatchCreate(PatchCreateFormat format, const std::filesystem::path& original,
                    const std::filesystem::path& modified, const std::filesystem::path& output,
                    Reporter& rep);

void RunPatchInfo(const std::filesystem::path& patch, bool json, Reporter& rep);

class PatchCommands {
  public:
    // Adds "patch" with its three subcommands to `app`.
    void Add(CLI::App& app);
    // After parsing: runs the chosen patch command; false when none was chosen.
    bool Run(Reporter& rep) const;

  private:
    CLI::App* apply_ = nullptr;
    CLI::App* create_ = nullptr;
    CLI::App* info_ = nullptr;
    PatchApplyArgs applyArgs_;
    std::string applyPatch_;
    std::string applyImage_;
    std::string applyOutput_;
    std::string createFormat_;
    std::string createOriginal_;
    std::string createModified_;
    std::string createOutput_;
    std::string infoPatch_;
    bool infoJson_ = false;
};

}  // namespace tarvik::cli
