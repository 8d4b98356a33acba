// Where the commands' words go: results to standard output, diagnostics to
// standard error (always starting with the path they are about), the exit
// status of the whole run, and the progress bar of long batches.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/cli.h"
#include "core/result.h"

namespace tarvik::cli {

class Reporter {
  public:
    // `terminal`: standard error is a terminal (the bar may show there);
    // `stdoutTerminal`: standard output shares it, so lines clear the bar first.
    Reporter(std::ostream& out, std::ostream& err, bool quiet, bool terminal, bool stdoutTerminal);

    // A result line on standard output (silenced by --quiet).
    void Line(std::string_view text);
    // Raw result text on standard output, no line end added (silenced by --quiet).
    void Text(std::string_view text);
    // A notice on standard error that is no error (silenced by --quiet).
    void Notice(const std::filesystem::path& path, std::string_view text);
    // An error on standard error; never silenced. Raises the exit status.
    void Fail(const std::filesystem::path& path, std::string_view text, ExitStatus status);
    // An error that concerns no file (usage, standard output); never silenced.
    void ProgramError(std::string_view text);

    void Raise(ExitStatus status);
    ExitStatus status() const { return status_; }
    bool quiet() const { return quiet_; }

    // Progress of a batch: `done` of `total` units. The bar appears only on a
    // terminal, without --quiet, once the batch has run for more than a second.
    void Progress(std::uint64_t done, std::uint64_t total);
    // Removes the bar (before the batch's end or before any other output).
    void ClearProgress();

  private:
    std::ostream& out_;
    std::ostream& err_;
    bool quiet_;
    bool terminal_;
    bool stdoutTerminal_;
    ExitStatus status_ = kExitOk;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
    bool barShown_ = false;
    bool drawn_ = false;  // drawn at least once: later draws are throttled
};

// The path as the user wrote it (or as the directory expansion built it).
std::string ShowPath(const std::filesystem::path& path);

// Why a core operation failed, in words, for a message about `path`.
std::string Reason(core::Error error, const std::filesystem::path& path);

// The exit status a core error stands for: 1 for "not an image", 2 otherwise.
ExitStatus StatusFor(core::Error error);

}  // namespace tarvik::cli
