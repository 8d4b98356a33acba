// The desktop's trash: where the file list's Delete puts a file.
#pragma once

#include <filesystem>

namespace tarvik::ui {

// Moves `file` into the desktop's trash, under its own name where that is
// free there, with the record of where it came from that lets the desktop
// put it back. The file is addressed by its bytes: a name or folder that is
// not UTF-8 goes to the trash as well. False, with the file where it was,
// when there is no trash or it cannot take the file.
bool MoveToTrash(const std::filesystem::path& file);

}  // namespace tarvik::ui
