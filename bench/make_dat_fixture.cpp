// Writes the data of the `dat check` comparisons (bench/dat_check.sh):
//   make_dat_fixture collection DIR IMAGES GAMES
//     DIR/roms/NNNN.gb: IMAGES pseudo-random images of 1 MiB;
//     DIR/gb.dat: GAMES games, the first IMAGES of them those images.
//   make_dat_fixture folder DIR IMAGES DATS GAMES
//     DIR/roms as above; DIR/gb.dat: a clrmamepro DAT named "Nintendo - Game
//     Boy" of GAMES games, the first IMAGES of them those images; DIR/dats/:
//     that DAT and DATS - 1 others of GAMES made-up games each, of other
//     systems, in XML and clrmamepro by turns (a daily pack unpacked).
//   make_dat_fixture dat FILE GAMES [xml|clrmamepro]
//     FILE: a DAT of GAMES made-up games.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dat_fixture.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "make_dat_fixture: cannot write %s\n", path.c_str());
        std::exit(2);
    }
}

void WriteText(const fs::path& path, const std::string& text) {
    Write(path, text.data(), text.size());
}

// IMAGES pseudo-random images of 1 MiB in DIR/roms.
std::vector<tarvik::bench::NamedImage> WriteImages(const fs::path& dir, unsigned long images) {
    fs::create_directories(dir / "roms");
    std::vector<tarvik::bench::NamedImage> named;
    for (unsigned long i = 0; i < images; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%04lu.gb", i);
        auto bytes = tarvik::bench::Noise(1u << 20, static_cast<std::uint32_t>(i + 1));
        Write(dir / "roms" / name, bytes.data(), bytes.size());
        named.push_back({name, std::move(bytes)});
    }
    return named;
}

}  // namespace

int main(int argc, char** argv) {
    using tarvik::bench::DatText;
    using tarvik::bench::MakeDat;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "collection") {
        const fs::path dir = args[1];
        const auto named = WriteImages(dir, std::stoul(args[2]));
        WriteText(dir / "gb.dat", MakeDat(std::stoul(args[3]), named));
        return 0;
    }
    if (args.size() == 5 && args[0] == "folder") {
        const fs::path dir = args[1];
        const auto named = WriteImages(dir, std::stoul(args[2]));
        const auto dats = std::stoul(args[3]);
        const auto games = std::stoul(args[4]);
        const std::string gb = MakeDat(games, named, DatText::ClrMamePro, "Nintendo - Game Boy");
        WriteText(dir / "gb.dat", gb);
        fs::create_directories(dir / "dats");
        WriteText(dir / "dats" / "Nintendo - Game Boy.dat", gb);
        for (unsigned long i = 1; i < dats; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "Maker %03lu - System %03lu", i, i);
            const DatText format = i % 2 == 0 ? DatText::Xml : DatText::ClrMamePro;
            WriteText(dir / "dats" / (std::string(name) + ".dat"),
                      MakeDat(games, {}, format, name, static_cast<std::uint32_t>(i)));
        }
        return 0;
    }
    if ((args.size() == 3 || args.size() == 4) && args[0] == "dat") {
        const bool cmp = args.size() == 4 && args[3] == "clrmamepro";
        WriteText(args[1],
                  MakeDat(std::stoul(args[2]), {}, cmp ? DatText::ClrMamePro : DatText::Xml));
        return 0;
    }
    std::fprintf(stderr,
                 "usage: make_dat_fixture collection DIR IMAGES GAMES | folder DIR IMAGES DATS "
                 "GAMES | dat FILE GAMES [xml|clrmamepro]\n");
    return 2;
}
