#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/checksum.h"
#include "core/file_io.h"
#include "core/header.h"
#include "core/ips.h"

namespace {

using tarvik::core::Bytes;

Bytes Noise(std::size_t size, std::uint32_t seed) {
    Bytes bytes(size);
    for (auto& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

void BM_ByteSum8MiB(benchmark::State& state) {
    const Bytes bytes = Noise(8u << 20, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarvik::core::ByteSum(bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ByteSum8MiB);

// 10,000 records over a 4 MiB image: a mix of data records and runs.
Bytes MakePatch(std::size_t records, std::uint32_t imageSize) {
    Bytes patch = {'P', 'A', 'T', 'C', 'H'};
    std::uint32_t seed = 5;
    for (std::size_t i = 0; i < records; ++i) {
        seed = seed * 1664525u + 1013904223u;
        std::uint32_t offset = (seed >> 8) % (imageSize - 512);
        if (offset == 0x454F46) {
            ++offset;
        }
        patch.push_back(static_cast<std::uint8_t>(offset >> 16));
        patch.push_back(static_cast<std::uint8_t>(offset >> 8));
        patch.push_back(static_cast<std::uint8_t>(offset));
        if (i % 4 == 3) {
            patch.insert(patch.end(), {0, 0, 0, 200, static_cast<std::uint8_t>(i)});
        } else {
            const std::uint16_t size = static_cast<std::uint16_t>(1 + seed % 64);
            patch.push_back(static_cast<std::uint8_t>(size >> 8));
            patch.push_back(static_cast<std::uint8_t>(size));
            for (std::uint16_t k = 0; k < size; ++k) {
                patch.push_back(static_cast<std::uint8_t>(k + i));
            }
        }
    }
    patch.insert(patch.end(), {'E', 'O', 'F'});
    return patch;
}

void BM_ParseAndApplyIps10kRecords4MiB(benchmark::State& state) {
    const Bytes patch = MakePatch(10000, 4u << 20);
    Bytes image = Noise(4u << 20, 2);
    for (auto _ : state) {
        auto parsed = tarvik::core::ParseIps(patch);
        tarvik::core::ApplyIps(*parsed, patch, image);
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_ParseAndApplyIps10kRecords4MiB)->Unit(benchmark::kMillisecond);

void BM_DecodeCartridge(benchmark::State& state) {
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
    std::filesystem::remove(path);
}
BENCHMARK(BM_VerifyChecksumsFile8MiB)->Unit(benchmark::kMillisecond);

}  // namespace
