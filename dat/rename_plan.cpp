/*
 * Plans and performs renames toward the names a DAT gives. PlanRenames takes files that were
 * Misnamed or Headered and proposes moving each to the DAT's rom name in the same directory. Files
 * with no path of their own are set aside in inArchives. CarryOutRenames runs the plan through a
 * caller-supplied step and retries clashes while a pass still makes progress. RenameFailureText
 * words each outcome for the user.
 */
#include "dat/rename_plan.h"

#include <system_error>
#include <utility>

#include "dat/datafile.h"

namespace tarvik::dat {

RenamePlan PlanRenames(const DatSet& set, const CollectionCheck& check) {
    RenamePlan plan;
    for (const auto& file : check.files) {
        const auto status = file.match.status;
        if (status != FileStatus::Misnamed && status != FileStatus::Headered) {
            continue;
        }
        // A file with an empty path is set aside in inArchives and gets no rename.
        if (file.path.empty()) {
            plan.inArchives.push_back(&file);
            continue;
        }
        const std::string& datName = set.rom(*file.match.rom).name;
        // A Headered file whose name already equals the DAT's is skipped, as is a DAT name that
        // IsPlainFileName rejects.
        if (datName != file.name && IsPlainFileName(datName)) {
            plan.renames.push_back({file.path, file.path.parent_path() / datName});
        }
    }
    return plan;
}

std::vector<RenameDone> CarryOutRenames(std::vector<PlannedRename> plan, const RenameStep& step) {
    std::vector<RenameDone> done;
    std::vector<PlannedRename> pending = std::move(plan);
    // For a→b and b→c, the first pass renames b→c and a→b clashes. The next pass then renames a→b.
    // A swap a→b and b→a clashes in both directions, makes no progress and stops.
    for (bool progress = true; progress && !pending.empty();) {
        progress = false;
        std::vector<PlannedRename> clashed;
        for (auto& r : pending) {
            const core::RenameOutcome outcome = step(r.from, r.to);
            if (outcome.result == core::RenameResult::TargetExists) {
                clashed.push_back(std::move(r));
                continue;
            }
            // A failure is recorded but is not progress, so only renames that succeed start
            // another pass.
            progress = progress || outcome.result == core::RenameResult::Renamed;
            done.push_back({std::move(r), outcome});
        }
        pending = std::move(clashed);
    }
    for (auto& r : pending) {
        // Renames still clashing when progress stops are reported as TargetExists with error 0.
        done.push_back({std::move(r), {core::RenameResult::TargetExists, 0}});
    }
    return done;
}

std::string RenameFailureText(const RenameDone& done) {
    switch (done.outcome.result) {
        case core::RenameResult::Renamed:
            return {};
        case core::RenameResult::TargetExists:
            return "not renamed: " + done.rename.to.string() + " already exists";
        case core::RenameResult::Failed:
            break;
    }
    // The error is read as a generic (errno-style) code for its message.
    return "not renamed to \"" + done.rename.to.filename().string() + "\" (" +
           std::generic_category().message(done.outcome.error) + ")";
}

}  // namespace tarvik::dat
