/*
 * Turns the rom entries a DAT reader hands over into kept games and roms, or into warnings for
 * what is skipped. A reader calls StartGame, NameGame, AddRom for each rom, then EndGame. Roms are
 * appended to the Datafile's one shared rom list as they arrive. A game records where its roms
 * begin and, at its end, how many were kept, so a game that is dropped can cut the list back.
 * Warnings go to the sink when one is given, else into the Datafile's own warnings.
 */
#include "dat/dat_builder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

namespace tarvik::dat {

namespace {

// Gives the value of one hexadecimal digit in either case, or -1 for any other character; every
// caller treats -1 as a rejection.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Takes exactly 2*N digits, high digit first: for N = 16 an MD5 must be 32 characters, and "0aFF"
// gives the bytes 0x0A, 0xFF. On a bad digit `out` may be partly written, but AddRom then skips
// the rom.
template <std::size_t N>
bool ParseHexBytes(std::string_view text, std::array<std::uint8_t, N>& out) {
    if (text.size() != 2 * N) {
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

// Up to eight digits: some tools leave out leading zeros.
bool ParseCrc(std::string_view text, std::uint32_t& out) {
    // At most eight digits means at most 0xFFFFFFFF, so value * 16 + digit never overflows: "1f"
    // gives 31, and "1234" is read as 0x00001234.
    if (text.empty() || text.size() > 8) {
        return false;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            return false;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    out = value;
    return true;
}

enum class SizeParse { Ok, NotANumber, TooLarge };

SizeParse ParseSize(std::string_view text, std::uint64_t& out) {
    // Digits only: a sign, a space or "0x" makes NotANumber, and so does an empty text.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return SizeParse::NotANumber;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests value <= (max - digit) / 10 before multiplying. So 18446744073709551615 parses,
        // while 18446744073709551616 stops at its last digit with TooLarge.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return SizeParse::TooLarge;
        }
        value = value * 10 + digit;
    }
    out = value;
    return SizeParse::Ok;
}

}  // namespace

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    quoted.append(text);
    quoted += '"';
    return quoted;
}

// Checks "nodump" before "baddump", in either field. So status "baddump" with flags "nodump" gives
// "nodump".
std::string CombinedStatus(std::string_view status, std::string_view flags) {
    for (const std::string_view word : {"nodump", "baddump"}) {
        if (EqualsNoCase(status, word) || EqualsNoCase(flags, word)) {
            return std::string(word);
        }
    }
    // An empty status falls back to the flags. The result is lowered, so "Verified" and "verified"
    // read alike.
    return Lower(status.empty() ? flags : status);
}

// Resets every field kept per game. `ordinal_` counts each game started, kept or not, so the
// ordinals of kept games can skip numbers. `firstRom` is the rom list's current size, which is
// where this game's roms will begin.
void DatBuilder::StartGame(std::uint64_t line) {
    inGame_ = true;
    game_ = Game{};
    game_.ordinal = ordinal_++;
    game_.firstRom = static_cast<std::uint32_t>(dat_.roms.size());
    gameLine_ = line;
    hasName_ = false;
    romEntries_ = 0;
}

void DatBuilder::NameGame(std::string_view name) {
    if (!hasName_ && !name.empty()) {
        game_.name = name;
        hasName_ = true;
    }
}

std::string DatBuilder::GameText() const {
    return hasName_ ? "game " + Quoted(game_.name) : std::string("a game without a name");
}

// With no sink, a warning stays with the Datafile itself.
void DatBuilder::Warn(Problem problem) {
    if (warn_) {
        warn_(problem);
    } else {
        dat_.warnings.push_back(std::move(problem));
    }
}

void DatBuilder::Skip(std::string_view romName, const std::string& reason, std::uint64_t line) {
    std::string text = romName.empty() ? std::string("rom") : "rom " + Quoted(romName);
    text += " of " + GameText() + " skipped: " + reason;
    Warn(Problem{std::move(text), line});
}

// Checks run in a fixed order and stop at the first failure, so a rom with neither name nor size
// is warned of only for its name. Every entry, skipped or not, counts in romEntries_, which lets
// EndGame tell a game that listed roms from one that listed none.
void DatBuilder::AddRom(const RomFields& fields, std::uint64_t line) {
    ++romEntries_;
    // A nodump rom is dropped before any other check, so it draws no warning even when its other
    // fields are malformed.
    if (fields.status == "nodump") {
        return;  // known not to exist: never matched, never missing
    }
    const std::string_view name = fields.name;
    Rom rom;
    // MD5 and SHA-256 are parsed only to reject malformed text. The Rom keeps neither of them; it
    // keeps only the CRC32 and SHA-1.
    std::array<std::uint8_t, 16> md5{};
    std::array<std::uint8_t, 32> sha256{};
    if (name.empty()) {
        return Skip(name, "no name", line);
    }
    if (!IsPlainFileName(name)) {
        return Skip(name, "the name is not a plain file name (a path separator or \"..\")", line);
    }
    if (fields.size.empty()) {
        return Skip(name, "no size", line);
    }
    switch (ParseSize(fields.size, rom.size)) {
        case SizeParse::Ok:
            break;
        case SizeParse::NotANumber:
            return Skip(name, "size " + Quoted(fields.size) + " is not a whole number", line);
        case SizeParse::TooLarge:
            return Skip(name, "size " + Quoted(fields.size) + " is too large (over 64 bits)", line);
    }
    if (!fields.crc.empty() && !ParseCrc(fields.crc, rom.crc32)) {
        return Skip(name, "CRC32 " + Quoted(fields.crc) + " is not 8 hexadecimal digits", line);
    }
    if (!fields.md5.empty() && !ParseHexBytes(fields.md5, md5)) {
        return Skip(name, "MD5 " + Quoted(fields.md5) + " is not 32 hexadecimal digits", line);
    }
    if (!fields.sha1.empty() && !ParseHexBytes(fields.sha1, rom.sha1)) {
        return Skip(name, "SHA-1 " + Quoted(fields.sha1) + " is not 40 hexadecimal digits", line);
    }
    if (!fields.sha256.empty() && !ParseHexBytes(fields.sha256, sha256)) {
        return Skip(name, "SHA-256 " + Quoted(fields.sha256) + " is not 64 hexadecimal digits",
                    line);
    }
    // A rom needs a CRC32 or a SHA-1. One that has only an MD5 or a SHA-256 is skipped with the
    // second reason.
    if (fields.crc.empty() && fields.sha1.empty()) {
        return Skip(name,
                    fields.md5.empty() && fields.sha256.empty() ? "no hash"
                                                                : "no SHA-1 or CRC32 to match by",
                    line);
    }
    rom.name = name;
    rom.hasCrc32 = !fields.crc.empty();
    rom.hasSha1 = !fields.sha1.empty();
    rom.status = fields.status == "baddump" ? RomStatus::BadDump : RomStatus::Good;
    // The game's index is the number of games kept so far, which is the slot EndGame pushes this
    // game into.
    rom.game = static_cast<std::uint32_t>(dat_.games.size());
    dat_.roms.push_back(std::move(rom));
}

void DatBuilder::EndGame() {
    inGame_ = false;
    // Counts the roms kept since StartGame. For a nameless game, those roms are then cut off the
    // shared list, so no rom names a game that is never pushed.
    game_.romCount = static_cast<std::uint32_t>(dat_.roms.size()) - game_.firstRom;
    if (!hasName_) {
        dat_.roms.resize(game_.firstRom);
        Warn(Problem{"a game without a name skipped", gameLine_});
        return;
    }
    // When entries were listed but none was kept, the game draws no warning of its own: each rom
    // was warned of or was nodump. Either way the game is not pushed.
    if (game_.romCount == 0) {
        if (romEntries_ == 0) {
            Warn(Problem{GameText() + " skipped: it lists no rom", gameLine_});
        }
        return;  // its roms were skipped (with a warning) or are known not to exist
    }
    dat_.games.push_back(std::move(game_));
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace tarvik::dat
