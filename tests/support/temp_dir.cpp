/*
 * TempDir makes a uniquely named folder under the system temporary directory and, on destruction,
 * removes it with everything in it. The shared-collection helpers find the read-only images and
 * copy them into such a folder.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace tarvik::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp rewrites the X's in place, so it needs a writable, NUL-terminated buffer.
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = buffer.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // Tests make files read-only; give the owner write access back before removal.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    // Errors go into ec instead of being thrown, since a throwing destructor would end the
    // program; a failed removal leaves the folder behind.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path SharedRomsRoot() {
    std::filesystem::path root = TARVIK_SHARED_ROMS;
    std::error_code ec;
    // Empty when the configured path is missing, is not a directory, or cannot be checked.
    return std::filesystem::is_directory(root, ec) ? root : std::filesystem::path();
}

std::filesystem::path CopySharedRom(const std::string& relativePath,
                                    const std::filesystem::path& dir) {
    auto source = SharedRomsRoot() / relativePath;
    auto target = dir / source.filename();
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    // Owner read and write are added so that tests can change the copy and later remove it.
    std::filesystem::permissions(
        target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perm_options::add);
    return target;
}

}  // namespace tarvik::test
