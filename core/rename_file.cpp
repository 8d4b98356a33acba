/*
 * Renames without replacing, trying up to three methods in order: renameat2 with RENAME_NOREPLACE,
 * then link plus unlink, then claiming the name with an exclusive empty file and renaming over it.
 * A method falls through to the next only when its error says the file system cannot do it; EEXIST
 * or any other error ends the attempt. Two file-scope variables, set through test_seam, choose the
 * first method tried and make renames fail on demand.
 */
#include "core/rename_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tarvik::core {

namespace {

using test_seam::RenameMethod;

RenameMethod g_method = RenameMethod::Best;
// -1 means no limit, 0 makes every later rename fail, and a positive count is spent one per call.
int g_renamesLeft = -1;

bool SeamAllowsRename() {
    if (g_renamesLeft < 0) {
        return true;
    }
    if (g_renamesLeft == 0) {
        return false;
    }
    --g_renamesLeft;
    return true;
}

// The file system cannot do what was asked (rather than: it refused).
bool Unsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM ||
           error == EMLINK;
}

RenameOutcome Outcome(RenameResult result, int error = 0) {
    return RenameOutcome{result, error};
}

}  // namespace

namespace test_seam {
void ForceRenameMethod(RenameMethod method) {
    g_method = method;
}
void FailRenamesAfter(int n) {
    g_renamesLeft = n < 0 ? -1 : n;
}
void ResetRenames() {
    g_method = RenameMethod::Best;
    g_renamesLeft = -1;
}
}  // namespace test_seam

RenameOutcome RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!SeamAllowsRename()) {
        return Outcome(RenameResult::Failed, EIO);
    }
    RenameMethod method = g_method;
    if (method == RenameMethod::Best) {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            return Outcome(RenameResult::Renamed);
        }
        const int error = errno;
        if (error == EEXIST) {
            return Outcome(RenameResult::TargetExists);
        }
        // For renameat2, EPERM is taken as a refusal and ends the attempt, though Unsupported
        // counts it as lack of support when link returns it.
        if (error == EPERM || !Unsupported(error)) {
            return Outcome(RenameResult::Failed, error);
        }
        method = RenameMethod::LinkThenUnlink;
    }
    if (method == RenameMethod::LinkThenUnlink) {
        if (::link(from.c_str(), to.c_str()) == 0) {
            if (::unlink(from.c_str()) == 0) {
                return Outcome(RenameResult::Renamed);
            }
            // Back under its old name alone.
            const int error = errno;
            ::unlink(to.c_str());
            return Outcome(RenameResult::Failed, error);
        }
        const int error = errno;
        if (error == EEXIST) {
            return Outcome(RenameResult::TargetExists);
        }
        if (!Unsupported(error)) {
            return Outcome(RenameResult::Failed, error);
        }
    }
    // Claim the name with an empty file of our own, then move over it: only
    // that empty file can ever be replaced.
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int error = errno;
        return Outcome(error == EEXIST ? RenameResult::TargetExists : RenameResult::Failed, error);
    }
    ::close(fd);
    // rename replaces only the empty file claimed above; if it fails, that file is removed so the
    // name is free again.
    if (::rename(from.c_str(), to.c_str()) == 0) {
        return Outcome(RenameResult::Renamed);
    }
    const int error = errno;
    ::unlink(to.c_str());
    return Outcome(RenameResult::Failed, error);
}

}  // namespace tarvik::core
