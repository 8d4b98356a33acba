// Ending a write the way a crash or a kill -9 ends it, to see what is left.
#pragma once

#include <filesystem>
#include <functional>

namespace tarvik::test {

// Runs `write` in a child process that is killed (SIGKILL) just before the
// new content gets its name. True when the child died there.
bool KilledBeforeNaming(const std::function<void()>& write);

// Whether the file system of `dir` makes unnamed files; where it does not,
// a crash leaves the named temporary file behind.
bool MakesUnnamedFiles(const std::filesystem::path& dir);

}  // namespace tarvik::test
