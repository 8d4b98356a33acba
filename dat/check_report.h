// What a check of a collection says, in the words both faces show: the
// status word and the names a file's match gives, the count of games present,
// the summary line and a problem as the command line prints it. The command
// line and the windows lay these out each in their own way, but never word
// them twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dat/collection.h"
#include "dat/dat_set.h"
#include "dat/match.h"
#include "dat/problem.h"

namespace tarvik::dat {

// "line N: TEXT", or TEXT alone for a problem of no particular line.
std::string ProblemText(const Problem& problem);
// "SOURCE: line N: TEXT": a message as the command line prints it.
std::string MessageText(const DatMessage& message);

// What the DAT says of one checked file.
struct FileVerdict {
    std::string_view status;            // StatusName of its status
    const std::string* game = nullptr;  // the game named; null for an unknown file
    const std::string* rom = nullptr;   // the DAT's rom name of that game; null likewise
    // Misnamed or headered: the DAT's rom name is the name the file should have.
    bool renamable = false;
};
FileVerdict VerdictOf(const DatSet& set, const CheckedFile& file);

// " [NAME]" after a game of DAT `dat` when the set holds several DATs, else
// nothing: which DAT a game comes from.
std::string FromDatText(const DatSet& set, std::uint32_t dat);

// "N of M games present, K missing".
std::string PresentText(std::size_t games, std::size_t missing);

// "[NAME] N of M games present, K missing" for DAT `dat` of the set.
std::string DatPresentLine(const DatSet& set, const CollectionCheck& check, std::uint32_t dat);

// The summary of a check: "6 files: 2 matched, 1 misnamed, 1 headered,
// 1 baddump, 1 unknown; 5 of 6 games present, 1 missing".
std::string CheckSummary(const DatSet& set, const CollectionCheck& check);

}  // namespace tarvik::dat
