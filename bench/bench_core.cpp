/*
 * Times the core routines on inputs built once before each timed loop: summing 8 MiB of noise in
 * memory, parsing and applying a generated 10,000-record IPS patch to a 4 MiB image, decoding a
 * header image, and verifying the checksums of an 8 MiB file in the temporary directory. Each
 * benchmark seeds its noise differently (1 to 4).
 */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/checksum.h"
#include "core/file_read.h"
#include "core/header.h"
#include "core/ips.h"
#include "patch_fixture.h"

namespace {

using tarvik::bench::MakePatch;
using tarvik::bench::Noise;
using tarvik::core::Bytes;

void BM_ByteSum8MiB(benchmark::State& state) {
    // 8u << 20 is 8 × 1,048,576 = 8,388,608 bytes, and the bytes-processed counter uses this size
    // so the report shows throughput.
    const Bytes bytes = Noise(8u << 20, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarvik::core::ByteSum(bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ByteSum8MiB);

void BM_ParseAndApplyIps10kRecords4MiB(benchmark::State& state) {
    const Bytes patch = MakePatch(10000, 4u << 20);
    Bytes image = Noise(4u << 20, 2);
    for (auto _ : state) {
        // Parsing sits inside the loop, so each iteration times the parse and the apply together.
        auto parsed = tarvik::core::ParseIps(patch);
        tarvik::core::ApplyIps(*parsed, patch, image);
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_ParseAndApplyIps10kRecords4MiB)->Unit(benchmark::kMillisecond);

void BM_DecodeCartridge(benchmark::State& state) {
    // 0x150 bytes of noise, with the boot logo placed at 0x104 so the decoder sees a matching
    // logo.
    Bytes image = Noise(0x150, 3);
    std::copy(tarvik::core::kBootLogo.begin(), tarvik::core::kBootLogo.end(),
              image.begin() + 0x104);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarvik::core::DecodeCartridge(image, 32768));
    }
}
BENCHMARK(BM_DecodeCartridge);

// Summing an 8 MiB file that sits in the page cache, as the checksum repair does.
void BM_VerifyChecksumsFile8MiB(benchmark::State& state) {
    // The process id in the name keeps simultaneous runs from sharing one file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("tarvik-bench-" + std::to_string(::getpid()) + ".gb");
    const Bytes bytes = Noise(8u << 20, 4);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarvik::core::VerifyChecksums(path, 0));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
    // The file is removed only after the loop, so every iteration reads the same cached file.
    std::filesystem::remove(path);
}
BENCHMARK(BM_VerifyChecksumsFile8MiB)->Unit(benchmark::kMillisecond);

}  // namespace
