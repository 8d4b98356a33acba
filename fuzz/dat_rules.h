// What every DAT the loaders keep obeys, for the DAT fuzz targets: every
// game has a name and a rom, the games keep their file order, each rom has a
// plain file name and a hash to match by. Header only.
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

}  // namespace tarvik::fuzz
