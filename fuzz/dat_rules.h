// What every DAT the loaders keep obeys, for the DAT fuzz targets: every
// game has a name and a rom, the games keep their file order, each rom has a
// plain file name and a hash to match by; and how two DATs are compared after
// one was written and read back. Header only.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "dat/datafile.h"

namespace tarvik::fuzz {

inline void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

inline void CheckRules(const dat::Datafile& dat) {
    std::uint32_t next = 0;
    std::uint32_t lastOrdinal = 0;
    for (std::size_t g = 0; g < dat.games.size(); ++g) {
        const auto& game = dat.games[g];
        Check(!game.name.empty() && game.romCount > 0 && game.firstRom == next);
        Check(g == 0 || game.ordinal > lastOrdinal);
        lastOrdinal = game.ordinal;
        next += game.romCount;
        for (std::uint32_t r = game.firstRom; r < next; ++r) {
            const auto& rom = dat.roms.at(r);
            Check(rom.game == g && dat::IsPlainFileName(rom.name));
            Check(rom.hasSha1 || rom.hasCrc32);
        }
    }
    Check(next == dat.roms.size());
}

// Whether two DATs hold the same games and roms, names compared by `sameName`
// (a writer may have had to replace some text).
template <typename SameName>
bool SameGames(const dat::Datafile& a, const dat::Datafile& b, SameName sameName) {
    if (a.games.size() != b.games.size() || a.roms.size() != b.roms.size()) {
        return false;
    }
    for (std::size_t g = 0; g < a.games.size(); ++g) {
        if (!sameName(a.games[g].name, b.games[g].name) ||
            a.games[g].romCount != b.games[g].romCount) {
            return false;
        }
    }
    for (std::size_t r = 0; r < a.roms.size(); ++r) {
        const auto& x = a.roms[r];
        const auto& y = b.roms[r];
        if (!sameName(x.name, y.name) || x.size != y.size || x.hasCrc32 != y.hasCrc32 ||
            x.crc32 != y.crc32 || x.hasSha1 != y.hasSha1 || x.sha1 != y.sha1 ||
            x.status != y.status) {
            return false;
        }
    }
    return true;
}

}  // namespace tarvik::fuzz
