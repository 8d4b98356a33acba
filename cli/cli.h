// tarvik-cli as a library: the whole command line runs in-process on streams,
// so that tests drive it exactly as the program's entry does.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tarvik::cli {

// Exit statuses of the command line; with several files the highest wins.
enum ExitStatus : int {
    kExitOk = 0,
    kExitFault = 1,    // not a valid image (nothing written), or a check found a fault
    kExitFailure = 2,  // usage, I/O, refusal, malformed patch, any other failure
};

// What the command line takes from its surroundings.
struct CliEnv {
    // Standard error is a terminal: long batches may show a progress bar.
    bool stderrIsTerminal = false;
    // Standard output is a terminal too: result lines clear the bar first.
    bool stdoutIsTerminal = false;
    // Where the listing goes by default; empty: the directory of /proc/self/exe.
    std::filesystem::path programDir;
    // Fallback for the listing when programDir is not writable; empty: the
    // per-user data directory of the windowed program.
    std::filesystem::path userDataDir;
};

// Runs one command line (argv[0] is the program name) and returns the exit status.
int RunCli(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err,
           const CliEnv& env);
int RunCli(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);

// The same with the arguments after the program name.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const CliEnv& env = {});

}  // namespace tarvik::cli
