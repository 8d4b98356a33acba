/*
 * Forks a child that is killed at the naming hook partway through a write, and probes whether a
 * folder accepts O_TMPFILE files.
 */
#include "support/crash.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "core/file_write.h"

namespace tarvik::test {

bool KilledBeforeNaming(const std::function<void()>& write) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The hook fires only inside the child; if the write never reaches it, the child exits 0
        // and the result is false.
        core::test_seam::BeforeNaming([] { ::raise(SIGKILL); });
        write();
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}

bool MakesUnnamedFiles(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

}  // namespace tarvik::test
