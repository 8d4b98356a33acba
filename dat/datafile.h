// DAT files: the catalogues of good dumps that preservation groups publish,
// in either of the two formats collectors meet: Logiqx XML
// (<datafile><header>...</header><game name="..."><rom name="..." size="..."
// crc="..." md5="..." sha1="..." status="..."/></game>...</datafile>) and the
// older clrmamepro text (clrmamepro ( name "..." ) game ( name "..." rom (
// name "..." size N crc X sha1 X ) )). The format is told by the content,
// since both are called ".dat". Read as plain files or from zip archives.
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

enum class DatFormat : std::uint8_t { LogiqxXml, ClrMamePro };

// What a DAT says about itself. `skipper` names the header-skipper file that
// some DATs ask for; it is kept for writing, never applied.
struct DatHeader {
    std::string name;
    std::string description;
    std::string version;
    std::string author;
    std::string homepage;
    std::string url;
    std::string comment;
    std::string skipper;
};

// Where a DAT was read from, so that it can be read again.
struct DatLocation {
    std::filesystem::path path;
    std::string member;  // the member of a zip archive; empty for a plain file
};

struct Datafile {
    std::string source;  // the file as messages name it ("ARCHIVE/MEMBER" when zipped)
    DatLocation location;
    DatFormat format = DatFormat::LogiqxXml;
    DatHeader header;
    std::vector<Game> games;        // the usable games, in the file's order
    std::vector<Rom> roms;          // their roms, game by game
    std::vector<Problem> warnings;  // entries skipped, each with its line (when not passed on)
};

// The name messages and reports give a DAT: its header's name, else its source.
const std::string& DatName(const Datafile& dat);

// A DAT as a stream: the file itself, or one member of a zip archive.
struct DatStream {
    std::string name;  // as messages name it
    DatLocation location;
    std::optional<Archive> archive;  // kept open while the member is read
    std::unique_ptr<ByteSource> bytes;
};
// A plain file, or the one DAT member (".dat" or ".xml", or the only member)
// of a zip archive; a zip with several is refused (LoadDats in dat_set.h
// reads such packs).
Expected<DatStream> OpenDat(const std::filesystem::path& path);
// The file or member a DAT was read from.
Expected<DatStream> OpenDat(const DatLocation& location);
// A zip member taken for a DAT: its name ends in ".dat" or ".xml" (any case).
bool IsDatMemberName(std::string_view name);

// Which format a DAT is in, told from its first bytes (after a byte-order
// mark and white space: '<' is XML, a word and '(' is clrmamepro). The bytes
// looked at are kept in `prefix`, to be read before the rest of `source`.
Expected<DatFormat> SniffDatFormat(ByteSource& source, std::vector<std::uint8_t>& prefix);
// The longest word or quoted string a clrmamepro DAT may hold.
inline constexpr std::size_t kMaxClrMameProToken = 64 * 1024;
inline constexpr std::string_view kNotADat = "not a DAT file (neither Logiqx XML nor clrmamepro)";

// Loads a DAT of either format. Unusable entries (no name, size or hash; a
// rom name that is not a plain file name; a malformed hash) are skipped with
// a warning. Refused, with the line: a file in neither format, XML that is not
// well-formed or declares or uses entities, clrmamepro text that is malformed
// (a string or a block never closed, a block where none may be, a value over
// kMaxClrMameProToken bytes), and a DAT that holds no usable game.
// Each warning goes to `warn` as it is found, or without one into the
// Datafile's warnings; warnings given before a refusal stay given.
using WarningSink = std::function<void(const Problem&)>;
Expected<Datafile> LoadDat(const std::filesystem::path& path, const WarningSink& warn = nullptr);
Expected<Datafile> ParseDat(ByteSource& bytes, std::string sourceName,
                            const WarningSink& warn = nullptr);
Expected<Datafile> ParseDatText(std::string_view text, std::string sourceName,
                                const WarningSink& warn = nullptr);
// Only the header and the format, read no further than the first game.
Expected<Datafile> ParseDatHeader(ByteSource& bytes, std::string sourceName);

// True for a name that stays inside its folder: not empty, not "." or "..",
// no '/' or '\\'.
bool IsPlainFileName(std::string_view name);

// The games of a Logiqx XML DAT to copy into a new one, by their ordinal.
struct GameSelection {
    std::filesystem::path path;
    std::vector<std::uint32_t> ordinals;  // ascending
    std::string member = {};              // a zip member; empty: as OpenDat(path) finds it
    // The names the chosen games had when the DAT was loaded: when given, a
    // file that has changed since is refused rather than copied wrongly.
    std::vector<std::string> names = {};
};

// A new DAT in the same format: the document type, root element and header
// of the first selection's file, then the chosen game elements of each file
// in order, copied whole (every attribute and child element they have).
Expected<std::string> WriteDatSubset(const std::vector<GameSelection>& selections);

// Some games of a loaded DAT (indexes into its games, ascending) as a new
// Logiqx XML DAT with the DAT's header, read again from its file. An XML DAT's
// header and game elements are copied whole (WriteDatSubset); a clrmamepro
// DAT's header fields and game blocks are written as their XML equivalents,
// every key of a game or rom kept. A DAT that changed since it was loaded is
// refused.
Expected<std::string> WriteGamesAsXml(const Datafile& dat, const std::vector<std::uint32_t>& games);

}  // namespace tarvik::dat
