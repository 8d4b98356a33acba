// DAT files of any shape: loading never reads out of bounds, what it keeps
// obeys its rules (plain file names, a hash to match by, every game with a
// rom), and an XML DAT written from all the kept games reads back to the same
// games.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "dat/datafile.h"
#include "dat_rules.h"

namespace {

using tarvik::dat::Datafile;
using tarvik::fuzz::Check;
using tarvik::fuzz::CheckRules;
using tarvik::fuzz::SameGames;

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
    Check(back.ok() && SameGames(*dat, *back, std::equal_to<>{}));
    return 0;
}
