// The rules that decide which games and roms of a DAT are kept, and the
// warnings for those skipped: one set of rules behind the readers of both
// formats, so that a DAT means the same whichever way it is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dat/datafile.h"

namespace tarvik::dat {

// A rom entry as the DAT states it; an empty field was not given.
struct RomFields {
    std::string_view name;
    std::string_view size;
    std::string_view crc;
    std::string_view md5;
    std::string_view sha1;
    std::string_view sha256;
    std::string_view status;  // "baddump", "nodump", "good", "verified"
};

// Builds a Datafile game by game: StartGame, NameGame, AddRom..., EndGame.
class DatBuilder {
  public:
    DatBuilder(Datafile& dat, const WarningSink& warn) : dat_(dat), warn_(warn) {}

    void StartGame(std::uint64_t line);
    // The first non-empty name counts.
    void NameGame(std::string_view name);
    // A rom element or block of the current game; `line` is where it starts.
    void AddRom(const RomFields& rom, std::uint64_t line);
    void EndGame();
    bool inGame() const { return inGame_; }

    void Warn(Problem problem);

  private:
    std::string GameText() const;
    void Skip(std::string_view romName, const std::string& reason, std::uint64_t line);

    Datafile& dat_;
    const WarningSink& warn_;
    bool inGame_ = false;
    Game game_;
    bool hasName_ = false;
    std::uint64_t gameLine_ = 0;
    std::uint32_t romEntries_ = 0;
    std::uint32_t ordinal_ = 0;
};

// The status a clrmamepro rom's "status" and "flags" give together, in the
// XML's words: "nodump" or "baddump" when either says so, else the status, else
// the flags. Both are compared without regard to case.
std::string CombinedStatus(std::string_view status, std::string_view flags);

// Text in double quotes, for messages.
std::string Quoted(std::string_view text);

// ASCII letters in lower case (keys and status words are compared so).
std::string Lower(std::string_view text);

// Whether two texts are the same but for the case of ASCII letters.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace tarvik::dat
