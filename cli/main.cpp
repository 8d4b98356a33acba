/*
 * Records whether stderr and stdout are terminals, then hands the standard streams and that state
 * to RunCli.
 */
#include <iostream>

#include <unistd.h>

#include "cli/cli.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    tarvik::cli::CliEnv env;
    env.stderrIsTerminal = isatty(STDERR_FILENO) == 1;
    env.stdoutIsTerminal = isatty(STDOUT_FILENO) == 1;
    return tarvik::cli::RunCli(argc, argv, std::cin, std::cout, std::cerr, env);
}
