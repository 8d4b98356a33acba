/*
 * Builds the text that both the command line and the windows show for a collection check, so the
 * wording lives in one place. ProblemText and MessageText format problems; VerdictOf turns a
 * file's match into a status word and, when a rom matched, pointers to the names the DAT gives it;
 * the present-count helpers and CheckSummary count files and games.
 */
#include "dat/check_report.h"

#include <array>

namespace tarvik::dat {

std::string ProblemText(const Problem& problem) {
    if (problem.line == 0) {
        return problem.text;
    }
    return "line " + std::to_string(problem.line) + ": " + problem.text;
}

std::string MessageText(const DatMessage& message) {
    return message.source + ": " + ProblemText(message.problem);
}

FileVerdict VerdictOf(const DatSet& set, const CheckedFile& file) {
    const FileMatch& m = file.match;
    FileVerdict verdict;
    verdict.status = StatusName(m.status);
    // With no matched rom the game and rom names stay null and renamable stays false, whatever the
    // status.
    if (m.rom) {
        verdict.game = &set.game(*m.rom).name;
        verdict.rom = &set.rom(*m.rom).name;
        verdict.renamable = m.status == FileStatus::Misnamed || m.status == FileStatus::Headered;
    }
    return verdict;
}

std::string FromDatText(const DatSet& set, std::uint32_t dat) {
    // With a single DAT the suffix is empty, so a one-DAT check shows bare game names.
    return set.dats().size() > 1 ? " [" + DatName(set.dats()[dat]) + "]" : std::string();
}

std::string PresentText(std::size_t games, std::size_t missing) {
    return std::to_string(games - missing) + " of " + std::to_string(games) + " games present, " +
           std::to_string(missing) + " missing";
}

std::string DatPresentLine(const DatSet& set, const CollectionCheck& check, std::uint32_t dat) {
    return "[" + DatName(set.dats()[dat]) + "] " +
           PresentText(set.dats()[dat].games.size(), MissingGamesOf(check.missing, dat).size());
}

std::string CheckSummary(const DatSet& set, const CollectionCheck& check) {
    constexpr std::array kOrder = {FileStatus::Matched, FileStatus::Misnamed, FileStatus::Headered,
                                   FileStatus::BadDump, FileStatus::Unknown};
    // A status outside kOrder still counts in `total` but in no bucket, so the buckets can sum to
    // less than the file count.
    std::array<std::size_t, kOrder.size()> counts{};
    for (const auto& file : check.files) {
        for (std::size_t i = 0; i < kOrder.size(); ++i) {
            if (file.match.status == kOrder[i]) {
                ++counts[i];
            }
        }
    }
    const std::size_t total = check.files.size();
    std::string summary = std::to_string(total) + (total == 1 ? " file: " : " files: ");
    for (std::size_t i = 0; i < kOrder.size(); ++i) {
        // Unknown is last in kOrder, so it alone is followed by "; " and the game count comes
        // after it.
        summary += std::to_string(counts[i]) + " " + std::string(StatusName(kOrder[i])) +
                   (kOrder[i] == FileStatus::Unknown ? "; " : ", ");
    }
    return summary + PresentText(set.gameCount(), check.missing.size());
}

}  // namespace tarvik::dat
