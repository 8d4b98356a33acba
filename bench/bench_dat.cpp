// DAT module: each digest alone and all four in one pass over an 8 MiB
// image (on one thread, on two, and from a file), and loading DATs: 10,000
// games of XML, 2,500 games of clrmamepro text, and a million games in each
// format.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "dat/datafile.h"
#include "dat/digest.h"
#include "dat/hashing.h"
#include "dat_fixture.h"

namespace {

namespace fs = std::filesystem;
using tarvik::bench::Noise;

const std::vector<std::uint8_t>& Image8MiB() {
    static const auto image = Noise(8u << 20, 1);
    return image;
}

void SetBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
}

void BM_Digest8MiB(benchmark::State& state) {
    const auto kind = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarvik::dat::HashBytes(Image8MiB(), kind));
    }
    SetBytes(state, Image8MiB().size());
}
BENCHMARK(BM_Digest8MiB)
    ->ArgName("kind")
    ->Arg(tarvik::dat::kCrc32)
    ->Arg(tarvik::dat::kMd5)
    ->Arg(tarvik::dat::kSha1)
    ->Arg(tarvik::dat::kSha256)
    ->Arg(tarvik::dat::kCrc32 | tarvik::dat::kSha1)
    ->Arg(tarvik::dat::kAllDigests)
    ->UseRealTime();

// All four in one pass, MD5 on a second thread.
void BM_AllFourSplit8MiB(benchmark::State& state) {
    for (auto _ : state) {
        tarvik::dat::MemorySource source(Image8MiB());
        benchmark::DoNotOptimize(tarvik::dat::HashImage(source, tarvik::dat::kAllDigests, true));
    }
    SetBytes(state, Image8MiB().size());
}
BENCHMARK(BM_AllFourSplit8MiB)->UseRealTime();

// The same from a file in the page cache, as `hash` reads one image.
void BM_HashFile8MiB(benchmark::State& state) {
    const fs::path path = fs::temp_directory_path() / ("bench_dat_" + std::to_string(getpid()));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(Image8MiB().data()),
               static_cast<std::streamsize>(Image8MiB().size()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarvik::dat::HashPath(path, tarvik::dat::kAllDigests, true));
    }
    SetBytes(state, Image8MiB().size());
    fs::remove(path);
}
BENCHMARK(BM_HashFile8MiB)->UseRealTime();

// Loads `text` from a file in the page cache, `games` games expected.
void LoadFromFile(benchmark::State& state, const std::string& text, std::size_t games) {
    const fs::path path =
        fs::temp_directory_path() / ("bench_dat_" + std::to_string(getpid()) + ".dat");
    std::ofstream(path, std::ios::binary) << text;
    for (auto _ : state) {
        auto dat = tarvik::dat::LoadDat(path);
        if (!dat || dat->games.size() != games) {
            state.SkipWithError("the DAT did not load");
        }
        benchmark::DoNotOptimize(dat);
    }
    SetBytes(state, text.size());
    fs::remove(path);
}

void BM_LoadDat10000Games(benchmark::State& state) {
    LoadFromFile(state, tarvik::bench::MakeDat(10000), 10000);
}
BENCHMARK(BM_LoadDat10000Games)->Unit(benchmark::kMillisecond)->UseRealTime();

// The size of the Game Boy DATs that collectors meet first.
void BM_LoadClrMamePro2500Games(benchmark::State& state) {
    LoadFromFile(state, tarvik::bench::MakeDat(2500, {}, tarvik::bench::DatText::ClrMamePro), 2500);
}
BENCHMARK(BM_LoadClrMamePro2500Games)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same million games in either format (0: XML, 1: clrmamepro).
void BM_LoadMillionGames(benchmark::State& state) {
    const auto format =
        state.range(0) == 0 ? tarvik::bench::DatText::Xml : tarvik::bench::DatText::ClrMamePro;
    LoadFromFile(state, tarvik::bench::MakeDat(1000000, {}, format), 1000000);
}
BENCHMARK(BM_LoadMillionGames)
    ->ArgName("clrmamepro")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
