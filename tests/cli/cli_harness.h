// Runs tarvik-cli for tests, in-process or as the built program, inside a
// working directory so that the paths it prints are short and stable.
#pragma once

#include <filesystem>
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

// The built tarvik-cli, with standard input, output and error on files.
CliRun RunCliBinary(const std::filesystem::path& cwd, const std::vector<std::string>& args,
                    const std::string& input = "");

// Reads a file under tests/data/cli; empty when it does not exist.
std::string ReadGolden(const std::string& name);
// With TARVIK_UPDATE_GOLDEN set in the environment the golden files are rewritten.
bool UpdatingGolden();
void WriteGolden(const std::string& name, const std::string& content);

}  // namespace tarvik::test
