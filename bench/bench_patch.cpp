// Making and applying patches on the pairs of patch_pairs.h. The patch sizes
// are reported as counters ("patch_bytes").
#include <benchmark/benchmark.h>

#include "core/bps.h"
#include "core/ips.h"
#include "core/patch.h"
#include "patch_pairs.h"

namespace {

using tarvik::bench::Bytes;
namespace core = tarvik::core;

// A function-local static, built on the first call and shared by every benchmark here; each
// benchmark calls it before entering Make's loop, so building the pairs is never timed.
const tarvik::bench::PatchPairs& Pairs() {
    static const auto pairs = tarvik::bench::MakePatchPairs();
    return pairs;
}

// Built only when the BPS apply benchmark first asks for it.
const tarvik::bench::LargePair& Large() {
    static const auto pair = tarvik::bench::MakeLargePair();
    return pair;
}

// `create` must return something testable as a bool with size() and data(); the first failure
// skips the benchmark, and the counter keeps the size of the patch from the last iteration.
template <typename Create>
void Make(benchmark::State& state, const Bytes& original, const Bytes& modified, Create create) {
    std::size_t size = 0;
    for (auto _ : state) {
        auto patch = create(original, modified);
        if (!patch) {
            state.SkipWithError("the patch could not be made");
            return;
        }
        size = patch->size();
        benchmark::DoNotOptimize(patch->data());
    }
    state.counters["patch_bytes"] = static_cast<double>(size);
}

// Each format is made from both the scattered pair and the moved-block pair, so the four results
// can be compared across formats and kinds of change.
void BM_CreateBpsScattered(benchmark::State& state) {
    Make(state, Pairs().original, Pairs().scattered, core::CreateBps);
}
BENCHMARK(BM_CreateBpsScattered)->Unit(benchmark::kMillisecond);

void BM_CreateBpsMovedBlock(benchmark::State& state) {
    Make(state, Pairs().original, Pairs().moved, core::CreateBps);
}
BENCHMARK(BM_CreateBpsMovedBlock)->Unit(benchmark::kMillisecond);

void BM_CreateIpsScattered(benchmark::State& state) {
    Make(state, Pairs().original, Pairs().scattered, core::CreateIps);
}
BENCHMARK(BM_CreateIpsScattered)->Unit(benchmark::kMillisecond);

void BM_CreateIpsMovedBlock(benchmark::State& state) {
    Make(state, Pairs().original, Pairs().moved, core::CreateIps);
}
BENCHMARK(BM_CreateIpsMovedBlock)->Unit(benchmark::kMillisecond);

// Parsing, checking both CRC32s and building the 8 MiB result in memory.
void BM_ApplyBps8MiB(benchmark::State& state) {
    const auto& pair = Large();
    // The patch is made once, outside the timing; only parsing and applying are timed.
    auto patch = core::CreateBps(pair.original, pair.modified);
    if (!patch) {
        state.SkipWithError("the patch could not be made");
        return;
    }
    for (auto _ : state) {
        auto parsed = core::ParsePatch(*patch);
        auto applied = core::ApplyPatch(*parsed, *patch, pair.original, {});
        // The check runs inside the timed loop, so every iteration's time includes comparing the
        // full 8 MiB result.
        if (!applied || applied->result != pair.modified) {
            state.SkipWithError("the patch did not give the modified image");
            return;
        }
        benchmark::DoNotOptimize(applied->result.data());
    }
    state.counters["patch_bytes"] = static_cast<double>(patch->size());
}
BENCHMARK(BM_ApplyBps8MiB)->Unit(benchmark::kMillisecond);

}  // namespace
