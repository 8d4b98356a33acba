// Renaming a file within its folder without ever replacing another file.
#pragma once

#include <filesystem>

namespace tarvik::core {

enum class RenameResult { Renamed, TargetExists, Failed };

struct RenameOutcome {
    RenameResult result = RenameResult::Failed;
    int error = 0;  // errno of a failure
};

// Renames `from` to `to` in one step: the file is under one of the two names
// at every moment, and a file already at `to` is never replaced (the result
// is then TargetExists). Uses the kernel's no-replace rename; where the file
// system lacks it, a hard link and an unlink; where it lacks links too, an
// empty file of our own claims the name and the file is moved over it.
RenameOutcome RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Test seam: the fallbacks and failures on demand. Not for product code.
namespace test_seam {
enum class RenameMethod { Best, LinkThenUnlink, ClaimThenRename };
void ForceRenameMethod(RenameMethod method);
// The next `n` renames succeed and every one after them fails (EIO); a
// negative `n` switches this off.
void FailRenamesAfter(int n);
void ResetRenames();
}  // namespace test_seam

}  // namespace tarvik::core
