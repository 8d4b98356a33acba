/*
 * Picks the directory where listing files are written: the program's directory when a probe file
 * can be created there, otherwise the per-user data directory, which is created first. The result
 * is empty when neither accepts a file. DefaultUserDataDir builds that per-user path from
 * XDG_DATA_HOME when it is absolute, otherwise from HOME or the password database.
 */
#include "catalogue/output_dir.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace tarvik::catalogue {
namespace {

// Creating a file is the only reliable test: permission bits do not tell
// about read-only mounts, and root passes every access() check.
bool CanCreateFileIn(const std::filesystem::path& dir) {
    if (dir.empty()) {
        return false;
    }
    // mkstemp replaces the trailing XXXXXX in place with a unique suffix, so the pattern must be a
    // writable buffer; the leading dot keeps the probe hidden.
    std::string pattern = (dir / ".Tarvik-probe-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        return false;
    }
    close(fd);
    // The probe is removed at once, so a successful test leaves nothing behind.
    unlink(pattern.c_str());
    return true;
}

std::filesystem::path HomeDir() {
    // An empty HOME counts as unset and falls through to the password database.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return pw->pw_dir;
    }
    return {};
}

}  // namespace

std::filesystem::path ListingOutputDir(const std::filesystem::path& programDir,
                                       const std::filesystem::path& userDataDir) {
    if (CanCreateFileIn(programDir)) {
        return programDir;
    }
    if (userDataDir.empty()) {
        return {};
    }
    std::error_code ec;
    // Errors are ignored here: the probe that follows decides whether the directory is usable.
    std::filesystem::create_directories(userDataDir, ec);
    return CanCreateFileIn(userDataDir) ? userDataDir : std::filesystem::path();
}

std::filesystem::path DefaultUserDataDir() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        base = xdg;
    }
    // An unset or relative XDG_DATA_HOME leaves base empty or relative, so the home-based default
    // is used.
    if (!base.is_absolute()) {
        const auto home = HomeDir();
        if (home.empty()) {
            return {};
        }
        base = home / ".local" / "share";
    }
    return base / "Tarvik" / "Tarvik";
}

}  // namespace tarvik::catalogue
