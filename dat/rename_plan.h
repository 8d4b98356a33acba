// Renaming checked files to the names their DAT gives them: which files, and
// carrying the renames out without ever replacing a file. What `dat rename`
// and the windows' rename do.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/rename_file.h"
#include "dat/collection.h"
#include "dat/match.h"

namespace tarvik::dat {

struct PlannedRename {
    std::filesystem::path from;
    std::filesystem::path to;  // in the same folder, named as the DAT names it
};

struct RenamePlan {
    // Misnamed and headered files whose DAT name differs from their own, in
    // the check's order.
    std::vector<PlannedRename> renames;
    // Misnamed and headered members of zip archives: never renamed.
    std::vector<const CheckedFile*> inArchives;
};
RenamePlan PlanRenames(const DatSet& set, const CollectionCheck& check);

struct RenameDone {
    PlannedRename rename;
    core::RenameOutcome outcome;
};
// One rename: core::RenameNoReplace, or a stand-in that only pretends.
using RenameStep =
    std::function<core::RenameOutcome(const std::filesystem::path&, const std::filesystem::path&)>;

// Carries the renames out with `step`, which must never replace a file. A
// name may be freed by a later rename of the same plan (one file's new name
// is another's old one), so clashes are tried again while any rename goes
// through. The outcomes come in the order they were settled: each rename and
// failure as it happened, then the clashes that remained (TargetExists).
std::vector<RenameDone> CarryOutRenames(std::vector<PlannedRename> plan,
                                        const RenameStep& step = core::RenameNoReplace);

// Why a rename did not happen, as the command line says it after the file's
// path: "not renamed: FOLDER/NAME already exists", "not renamed to "NAME"
// (REASON)"; empty for a rename that happened.
std::string RenameFailureText(const RenameDone& done);

}  // namespace tarvik::dat
