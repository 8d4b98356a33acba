// Writes the data of the `dat check` comparison (bench/dat_check.sh):
//   make_dat_fixture collection DIR IMAGES GAMES
//     DIR/roms/NNNN.gb: IMAGES pseudo-random images of 1 MiB;
//     DIR/gb.dat: GAMES games, the first IMAGES of them those images.
//   make_dat_fixture dat FILE GAMES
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

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "collection") {
        const fs::path dir = args[1];
        const auto images = std::stoul(args[2]);
        const auto games = std::stoul(args[3]);
        fs::create_directories(dir / "roms");
        std::vector<tarvik::bench::NamedImage> named;
        for (unsigned long i = 0; i < images; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%04lu.gb", i);
            auto bytes = tarvik::bench::Noise(1u << 20, static_cast<std::uint32_t>(i + 1));
            Write(dir / "roms" / name, bytes.data(), bytes.size());
            named.push_back({name, std::move(bytes)});
        }
        const std::string xml = tarvik::bench::MakeDat(games, named);
        Write(dir / "gb.dat", xml.data(), xml.size());
        return 0;
    }
    if (args.size() == 3 && args[0] == "dat") {
        const std::string xml = tarvik::bench::MakeDat(std::stoul(args[2]));
        Write(args[1], xml.data(), xml.size());
        return 0;
    }
    std::fprintf(stderr, "usage: make_dat_fixture collection DIR IMAGES GAMES | dat FILE GAMES\n");
    return 2;
}
