// Writing a whole new file, all or nothing.
#pragma once

#include <filesystem>
#include <string_view>

#include "dat/problem.h"

namespace tarvik::dat {

// Writes `content` to `path`. A file that already holds exactly this content
// is not written (the result is false). An existing file is replaced through
// the core's rule for rewriting a file (atomic replacement where that keeps
// the file what it is, else in place with an undo copy); a new one is written beside it through
// the core's StagedFile and named without replacing a file that appeared meanwhile. On failure,
// and where the file system makes unnamed files also after a crash, the folder is as it was.
Expected<bool> WriteWholeFile(const std::filesystem::path& path, std::string_view content);

// Writes `content` to `path` as a new file in the same way, never over an
// existing one: a file there that already holds exactly this content is left
// as it is (the result is false); any other is a problem.
Expected<bool> WriteNewFile(const std::filesystem::path& path, std::string_view content);

}  // namespace tarvik::dat
