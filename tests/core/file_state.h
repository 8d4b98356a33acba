// Helpers for checking that an operation left a file alone: its modification
// time is set far into the past first, so any write shows.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

namespace tarvik::test {

inline void AgeFile(const std::filesystem::path& path) {
    const timespec times[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

inline bool WasWritten(const std::filesystem::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim.tv_sec != 946684800;
}

inline unsigned ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

}  // namespace tarvik::test
