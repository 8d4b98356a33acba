// DAT files of any shape: loading never reads out of bounds, what it keeps
// obeys its rules (plain file names, a hash to match by, every game with a
// rom), and an XML DAT written from all the kept games reads back to the same
// games.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "dat/datafile.h"
#include "dat_rules.h"

namespace {

using tarvik::dat::Datafile;
using tarvik::fuzz::Check;
using tarvik::fuzz::CheckRules;

bool SameGames(const Datafile& a, const Datafile& b) {
    if (a.games.size() != b.games.size() || a.roms.size() != b.roms.size()) {
        return false;
    }
    for (std::size_t g = 0; g < a.games.size(); ++g) {
        if (a.games[g].name != b.games[g].name || a.games[g].romCount != b.games[g].romCount) {
            return false;
        }
    }
    for (std::size_t r = 0; r < a.roms.size(); ++r) {
        const auto& x = a.roms[r];
        const auto& y = b.roms[r];
        if (x.name != y.name || x.size != y.size || x.hasCrc32 != y.hasCrc32 ||
            x.crc32 != y.crc32 || x.hasSha1 != y.hasSha1 || x.sha1 != y.sha1 ||
            x.status != y.status) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    auto dat = tarvik::dat::ParseDatText(xml, "fuzz.dat");
    if (!dat) {
        return 0;
    }
    CheckRules(*dat);
    if (dat->format != tarvik::dat::DatFormat::LogiqxXml) {
        return 0;  // the clrmamepro reader's own target writes those back
    }

    static const std::string path = [] {
        std::atexit(
            [] { std::remove(("/tmp/fuzz_dat_" + std::to_string(::getpid()) + ".dat").c_str()); });
        return "/tmp/fuzz_dat_" + std::to_string(::getpid()) + ".dat";
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(xml.data(), static_cast<std::streamsize>(xml.size()));
    tarvik::dat::GameSelection all{path, {}};
    for (const auto& game : dat->games) {
        all.ordinals.push_back(game.ordinal);
    }
    auto written = tarvik::dat::WriteDatSubset({all});
    Check(written.ok());
    auto back = tarvik::dat::ParseDatText(*written, "written.dat");
    Check(back.ok() && SameGames(*dat, *back));
    return 0;
}
