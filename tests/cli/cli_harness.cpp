/*
 * Runs the command line for tests in three ways and reads and writes golden output files.
 * In-process runs feed string streams to RunCli inside a given working directory. A forked child
 * runs that same in-process path after a setup step and returns both outputs through pipes. The
 * built program is executed with its standard streams redirected to files in a temporary folder.
 * Each path fills a CliRun with the status and both outputs.
 */
#include "cli_harness.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace tarvik::test {

namespace fs = std::filesystem;

namespace {

// Changes the working directory for one in-process run.
class WorkingDirectory {
  public:
    // Saves the current directory before switching. The destructor switches back using the
    // error_code form, so unwinding never throws.
    explicit WorkingDirectory(const fs::path& dir) : saved_(fs::current_path()) {
        fs::current_path(dir);
    }
    ~WorkingDirectory() {
        std::error_code ec;
        fs::current_path(saved_, ec);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  private:
    fs::path saved_;
};

// Retries waitpid when a signal interrupts it. A wait error or a child ended by a signal gives -1;
// otherwise the child's exit code.
int WaitStatus(pid_t pid) {
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

// Stops quietly on a failed or zero-length write, so the reader sees the text cut short.
void WriteAllTo(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// Reads until end of file and retries on EINTR; any other read error ends the text early.
std::string ReadAllFrom(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// A file that cannot be opened yields an empty string; ReadGolden relies on this for golden files
// that do not exist yet.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path GoldenPath(const std::string& name) {
    return fs::path(TARVIK_TEST_DATA) / "cli" / name;
}

}  // namespace

// The guard restores the previous directory on return or on an exception. The working directory is
// process-wide, so two such runs must not overlap in different threads.
CliRun RunCliInProcess(const fs::path& cwd, const std::vector<std::string>& args,
                       const std::string& input, const cli::CliEnv& env) {
    WorkingDirectory guard(cwd);
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.status = cli::RunCli(args, in, out, err, env);
    run.out = out.str();
    run.err = err.str();
    return run;
}

CliRun RunCliInChild(const fs::path& cwd, const std::vector<std::string>& args,
                     const ChildSetup& setup) {
    int outPipe[2];
    int errPipe[2];
    // Both pipes exist before the fork, so the child inherits their write ends.
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    // In the child, the read ends are closed first, so the parent's reads see end of file once the
    // child closes its write ends.
    if (pid == 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        if (setup && !setup()) {
            // _exit skips the atexit handlers and stdio flushing inherited from the test process.
            // 255 marks a failed setup, which the parent turns into -1.
            _exit(255);
        }
        const CliRun run = RunCliInProcess(cwd, args);
        // Standard output first and closed, so that the parent reads both in turn.
        WriteAllTo(outPipe[1], run.out);
        close(outPipe[1]);
        WriteAllTo(errPipe[1], run.err);
        close(errPipe[1]);
        // Only the low 8 bits of the status reach the parent.
        _exit(run.status);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    CliRun run;
    // Reads in the same order the child writes. The child closes the output pipe before writing
    // errors, so the first read ends, and the second can drain an error text larger than the pipe
    // buffer.
    run.out = ReadAllFrom(outPipe[0]);
    run.err = ReadAllFrom(errPipe[0]);
    close(outPipe[0]);
    close(errPipe[0]);
    run.status = WaitStatus(pid);
    if (run.status == 255) {
        run.status = -1;
    }
    return run;
}

// Groups and group id must change before the user id, because once the process is no longer root
// it cannot change them.
ChildSetup AsUser(unsigned uid, unsigned gid) {
    return
        [uid, gid] { return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0; };
}

// Input goes in and outputs come back through files, so no pipe can fill up. The parent reads the
// files only after the child has exited.
CliRun RunCliBinary(const fs::path& cwd, const std::vector<std::string>& args,
                    const std::string& input, const ChildSetup& setup) {
    TempDir io;
    { std::ofstream(io / "in", std::ios::binary) << input; }
    // argv points into these strings, so storage must stay alive until execv.
    std::vector<std::string> storage = {TARVIK_CLI_BINARY};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : storage) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const std::string inPath = (io / "in").string();
    const std::string outPath = (io / "out").string();
    const std::string errPath = (io / "err").string();

    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        const int in = open(inPath.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Opening, changing directory, redirecting, setup and a failed execv all end the child
        // with 127 on failure. The files are opened before setup runs, so with the test process's
        // own rights.
        if (in < 0 || out < 0 || err < 0 || chdir(cwd.c_str()) != 0 || dup2(in, STDIN_FILENO) < 0 ||
            dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 || (setup && !setup())) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    CliRun run;
    run.status = WaitStatus(pid);
    run.out = Slurp(io / "out");
    run.err = Slurp(io / "err");
    return run;
}

std::string ReadGolden(const std::string& name) {
    return Slurp(GoldenPath(name));
}

bool UpdatingGolden() {
    return std::getenv("TARVIK_UPDATE_GOLDEN") != nullptr;
}

void WriteGolden(const std::string& name, const std::string& content) {
    fs::create_directories(GoldenPath(name).parent_path());
    // The folder is created first, so a golden file in a new subfolder can be written.
    std::ofstream(GoldenPath(name), std::ios::binary) << content;
}

}  // namespace tarvik::test
