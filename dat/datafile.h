// DAT files: the XML catalogues of good dumps that preservation groups
// publish (<datafile><header>...</header><game name="..."><rom name="..."
// size="..." crc="..." md5="..." sha1="..." status="..."/></game>...</datafile>),
// read as plain XML or from a zip archive that holds one.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dat/archive.h"
#include "dat/problem.h"
#include "dat/source.h"

namespace tarvik::dat {

enum class RomStatus : std::uint8_t { Good, BadDump };

// A rom entry that can be matched: it has a plain file name, a size and a
// SHA-1 or CRC32. Entries marked "nodump" are never kept.
struct Rom {
    std::string name;
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
    std::array<std::uint8_t, 20> sha1{};
    bool hasCrc32 = false;
    bool hasSha1 = false;
    RomStatus status = RomStatus::Good;
    std::uint32_t game = 0;  // index into Datafile::games
};

struct Game {
    std::string name;
    std::uint32_t firstRom = 0;  // index into Datafile::roms
    std::uint32_t romCount = 0;
    std::uint32_t ordinal = 0;  // position among all the file's game elements, kept or not
};

struct Datafile {
    std::string source;             // the file as messages name it ("ARCHIVE/MEMBER" when zipped)
    std::vector<Game> games;        // the usable games, in the file's order
    std::vector<Rom> roms;          // their roms, game by game
    std::vector<Problem> warnings;  // entries skipped, each with its line (when not passed on)
};

// A DAT's XML as a stream: the file itself, or the one DAT member (".dat" or
// ".xml", or the only member) of a zip archive.
struct DatStream {
    std::string name;                // as messages name it
    std::optional<Archive> archive;  // kept open while the member is read
    std::unique_ptr<ByteSource> bytes;
};
Expected<DatStream> OpenDat(const std::filesystem::path& path);

// Loads a DAT. Unusable entries (no name, size or hash; a rom name that is not
// a plain file name; a malformed hash) are skipped with a warning. Refused:
// a file that is not well-formed XML, declares or uses entities, or holds no
// usable game.
// Each warning goes to `warn` as it is found, or without one into the
// Datafile's warnings; warnings given before a refusal stay given.
using WarningSink = std::function<void(const Problem&)>;
Expected<Datafile> LoadDat(const std::filesystem::path& path, const WarningSink& warn = nullptr);
Expected<Datafile> ParseDat(ByteSource& xml, std::string sourceName,
                            const WarningSink& warn = nullptr);
Expected<Datafile> ParseDatText(std::string_view xml, std::string sourceName,
                                const WarningSink& warn = nullptr);

// True for a name that stays inside its folder: not empty, not "." or "..",
// no '/' or '\\'.
bool IsPlainFileName(std::string_view name);

// The games of a DAT to copy into a new one, by their ordinal.
struct GameSelection {
    std::filesystem::path path;
    std::vector<std::uint32_t> ordinals;  // ascending
};

// A new DAT in the same format: the document type, root element and header
// of the first selection's file, then the chosen game elements of each file
// in order, copied whole (every attribute and child element they have).
Expected<std::string> WriteDatSubset(const std::vector<GameSelection>& selections);

}  // namespace tarvik::dat
