// Where the listing files go.
#pragma once

#include <filesystem>

namespace tarvik::catalogue {

// The program's directory when a file can be created there, otherwise the
// per-user data directory (created on demand). Empty when neither works.
std::filesystem::path ListingOutputDir(const std::filesystem::path& programDir,
                                       const std::filesystem::path& userDataDir);

// The per-user data directory the windowed program uses:
// $XDG_DATA_HOME/Tarvik/Tarvik, or ~/.local/share/Tarvik/Tarvik.
std::filesystem::path DefaultUserDataDir();

}  // namespace tarvik::catalogue
