// Runs tarvik-cli for tests, in-process or as the built program, inside a
// working directory so that the paths it prints are short and stable.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace tarvik::test {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

CliRun RunCliInProcess(const std::filesystem::path& cwd, const std::vector<std::string>& args,
                       const std::string& input = "", const cli::CliEnv& env = {});

// Work done in a forked child before the command line runs there: dropping
// privileges, lowering a resource limit. False stops the run (status -1).
using ChildSetup = std::function<bool()>;

// The built tarvik-cli, with standard input, output and error on files.
CliRun RunCliBinary(const std::filesystem::path& cwd, const std::vector<std::string>& args,
                    const std::string& input = "", const ChildSetup& setup = {});

// The command line in-process, but in a forked child after `setup`, so that a
// test can run it as another user without changing the test process. The
// core's test seam is inherited.
CliRun RunCliInChild(const std::filesystem::path& cwd, const std::vector<std::string>& args,
                     const ChildSetup& setup);

// A setup that makes the child the user `uid` with the single group `gid`
// (tests run as root; a test not run as root skips before using it).
ChildSetup AsUser(unsigned uid, unsigned gid);

// Reads a file under tests/data/cli; empty when it does not exist.
std::string ReadGolden(const std::string& name);
// With TARVIK_UPDATE_GOLDEN set in the environment the golden files are rewritten.
bool UpdatingGolden();
void WriteGolden(const std::string& name, const std::string& content);

}  // namespace tarvik::test
