// A temporary directory removed with its content at the end of a test.
#pragma once

#include <filesystem>
#include <string>

namespace tarvik::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Copies one image of the shared real-ROM collection into `dir` (the
// collection is read-only) and returns the copy's path.
std::filesystem::path CopySharedRom(const std::string& relativePath,
                                    const std::filesystem::path& dir);

// The shared real-ROM collection's root, or empty when it is not beside the project.
std::filesystem::path SharedRomsRoot();

}  // namespace tarvik::test
