/*
 * Whole-file writes for the DAT module; each result is true when the file was written and false
 * when it already held exactly this content. Both entry points first try CreateNew, which stages
 * the content and names it only where no entry exists. WriteWholeFile then falls back to the
 * core's rewrite of the existing file. WriteNewFile instead compares the existing file and
 * otherwise refuses it.
 */
#include "dat/write_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "core/file_read.h"
#include "core/file_write.h"

namespace tarvik::dat {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

// Views the text as bytes without copying, so the string_view's storage must outlive the span.
std::span<const std::uint8_t> Bytes(std::string_view content) {
    return {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()};
}

Expected<bool> ReplaceExisting(const fs::path& path, std::string_view content) {
    // A longer file is refused by the read, and differs anyway.
    auto current = core::ReadAll(path, content.size());
    // When the read fails (missing, unreadable or longer than `content`), the rewrite is attempted
    // anyway.
    if (current && std::ranges::equal(*current, Bytes(content))) {
        return false;
    }
    switch (core::RewriteFile(path, Bytes(content))) {
        case core::Error::None:
            return true;
        case core::Error::OpenFailed:
        case core::Error::NotRegularFile: {
            std::error_code ec;
            // The error_code overload keeps a failing status check from throwing; then the generic
            // open message is given.
            return Problem{fs::is_directory(path, ec) ? "is a directory"
                                                      : "the file could not be opened for writing"};
        }
        case core::Error::ReplaceFailed:
            return Problem{"the file could not be replaced by its new content"};
        case core::Error::RestoreFailed:
            return Problem{"the file could not be written, nor put back as it was"};
        default:
            return Problem{"the file could not be written"};
    }
}

// Writes a new file through the core's staged file, never over a file:
// nullopt when the name was taken (before or meanwhile).
std::optional<Expected<bool>> CreateNew(const fs::path& path, std::string_view content) {
    struct stat st {};
    // lstat does not follow links, so a dangling symlink or a directory at `path` also counts as
    // taken, and the caller decides what to do with it.
    if (::lstat(path.c_str(), &st) == 0) {
        return std::nullopt;
    }
    core::StagedFile staged;
    if (staged.Begin(path, 0666) != core::Error::None) {
        return Problem{"the file could not be created (" + ErrnoText(staged.systemError()) + ")"};
    }
    if (staged.Append(Bytes(content)) != core::Error::None) {
        return Problem{"the file could not be written (" + ErrnoText(staged.systemError()) + ")"};
    }
    switch (staged.CommitNew()) {
        case core::Error::None:
            return Expected<bool>{true};
        // Another process created the name between the lstat and the commit; the caller handles
        // this as a name that was already taken.
        case core::Error::FileExists:
            return std::nullopt;  // made meanwhile
        case core::Error::WriteFailed:
            return Problem{"the file could not be written (" + ErrnoText(staged.systemError()) +
                           ")"};
        default:
            return Problem{"the file could not be created (" + ErrnoText(staged.systemError()) +
                           ")"};
    }
}

}  // namespace

Expected<bool> WriteWholeFile(const fs::path& path, std::string_view content) {
    // Tests only whether the optional holds a value: an Expected holding a problem is returned as
    // it is, and only a taken name falls through.
    if (auto created = CreateNew(path, content)) {
        return std::move(*created);
    }
    return ReplaceExisting(path, content);
}

Expected<bool> WriteNewFile(const fs::path& path, std::string_view content) {
    if (auto created = CreateNew(path, content)) {
        return std::move(*created);
    }
    // A regular file longer than the content is refused by the read, and differs anyway.
    struct stat st {};
    // Only a regular file is compared; a directory or symlink there is always the problem below.
    // With content "abc", an existing "abc" gives false, while "abcd" is over the read limit and
    // is refused.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        auto current = core::ReadAll(path, content.size());
        if (current && std::ranges::equal(*current, Bytes(content))) {
            return false;
        }
    }
    return Problem{"already exists; not replaced"};
}

}  // namespace tarvik::dat
