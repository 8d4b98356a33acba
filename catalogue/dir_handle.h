// An open directory for the catalogue's scans. POSIX calls relative to it
// (fstatat, openat) cost one path lookup per entry instead of one per path
// component, which is what keeps large directories quick.
#pragma once

#include <filesystem>

#include <dirent.h>

namespace tarvik::catalogue {

class DirHandle {
  public:
    explicit DirHandle(const std::filesystem::path& dir) : dir_(opendir(dir.c_str())) {}
    ~DirHandle() {
        if (dir_ != nullptr) {
            closedir(dir_);
        }
    }
    DirHandle(const DirHandle&) = delete;
    DirHandle& operator=(const DirHandle&) = delete;

    bool ok() const { return dir_ != nullptr; }
    DIR* get() const { return dir_; }
    int fd() const { return dirfd(dir_); }

  private:
    DIR* dir_;
};

}  // namespace tarvik::catalogue
