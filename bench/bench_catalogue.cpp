// Directory scan and listing against the bare system calls they need, the
// command line's scan around them, and the listing sort at the size where
// 16-bit counts used to end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "catalogue/listing.h"
#include "catalogue/scan.h"
#include "cli/cli.h"
#include "core/header.h"

std::size_t MinimalScan(const char* dirPath);  // bench/minimal_scan.cpp

namespace {

namespace fs = std::filesystem;
using namespace tarvik;

constexpr int kImages = 10000;

// Valid 32 KiB images, sparse apart from the header, so that 10,000 of them
// cost little disk. TARVIK_BENCH_ROMS names a directory to fill and keep
// (for timing the command line against the same files).
class ImageDirectory {
  public:
    ImageDirectory() {
        if (const char* keep = std::getenv("TARVIK_BENCH_ROMS"); keep != nullptr && *keep) {
            path_ = keep;
            keep_ = true;
        } else {
            path_ = fs::temp_directory_path() / ("tarvik-bench-" + std::to_string(getpid()));
        }
        fs::create_directories(path_);
        for (int i = 0; i < kImages; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Game %05d.gb", i);
            const fs::path file = path_ / name;
            if (keep_ && fs::exists(file)) {
                continue;
            }
            Write(file, i);
        }
    }
    ~ImageDirectory() {
        if (!keep_) {
            std::error_code ec;
            fs::remove_all(path_, ec);
        }
    }
    ImageDirectory(const ImageDirectory&) = delete;
    ImageDirectory& operator=(const ImageDirectory&) = delete;

    const fs::path& path() const { return path_; }

  private:
    static void Write(const fs::path& file, int i) {
        std::uint8_t header[core::offsets::kHeaderEnd] = {};
        std::copy(core::kBootLogo.begin(), core::kBootLogo.end(), header + core::offsets::kLogo);
        const std::string title = "GAME " + std::to_string(kImages - i);  // unsorted titles
        std::copy(title.begin(), title.end(), header + core::offsets::kTitle);
        header[core::offsets::kCartType] = static_cast<std::uint8_t>(i % 0x1F);
        header[core::offsets::kRomSize] = static_cast<std::uint8_t>(i % 10);
        header[core::offsets::kOldLicensee] = static_cast<std::uint8_t>(i % 256);
        const int fd = open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || pwrite(fd, header, sizeof header, 0) != sizeof header ||
            ftruncate(fd, 32768) != 0) {
            std::perror(file.c_str());
            std::abort();
        }
        close(fd);
    }

    fs::path path_;
    bool keep_ = false;
};

// An output stream that counts nothing and keeps nothing, as /dev/null.
class NullStream : public std::ostream {
  public:
    NullStream() : std::ostream(&buffer_) {}

  private:
    class Discard : public std::streambuf {
      protected:
        std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
        int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    };
    Discard buffer_;
};

ImageDirectory& Images() {
    static ImageDirectory images;
    return images;
}

void BM_MinimalScan10k(benchmark::State& state) {
    const std::string dir = Images().path().string();
    for (auto _ : state) {
        benchmark::DoNotOptimize(MinimalScan(dir.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_MinimalScan10k)->Unit(benchmark::kMillisecond);

void BM_ScanDirectory10k(benchmark::State& state) {
    for (auto _ : state) {
        const auto result = catalogue::ScanDirectory(Images().path(), true);
        if (result.names.size() != kImages) {
            state.SkipWithError("the scan missed images");
            break;
        }
        benchmark::DoNotOptimize(result.names.data());
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_ScanDirectory10k)->Unit(benchmark::kMillisecond);

// The whole "tarvik-cli scan DIR" in-process: argument parsing, the scan and
// one output line per image, into a stream that keeps nothing.
void BM_CliScan10k(benchmark::State& state) {
    const std::vector<std::string> args = {"scan", Images().path().string()};
    std::istringstream in;
    NullStream out;
    std::ostringstream err;
    for (auto _ : state) {
        if (cli::RunCli(args, in, out, err) != 0) {
            state.SkipWithError("the scan failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_CliScan10k)->Unit(benchmark::kMillisecond);

// What "tarvik-cli list --sort rom" does: scan, then the listing itself.
void BM_ScanAndListByRomName10k(benchmark::State& state) {
    const fs::path out =
        fs::temp_directory_path() / ("tarvik-bench-out-" + std::to_string(getpid()));
    fs::create_directories(out);
    catalogue::ListingOptions options;
    options.sortKey = catalogue::SortKey::RomName;
    options.listDir = catalogue::RomDirPathFor(Images().path());
    for (auto _ : state) {
        const auto scan = catalogue::ScanDirectory(Images().path(), true);
        const auto result = catalogue::CreateListing(Images().path(), scan, options, out);
        if (result.status != catalogue::ListingStatus::Ok) {
            state.SkipWithError("listing failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kImages);
    std::error_code ec;
    fs::remove_all(out, ec);
}
BENCHMARK(BM_ScanAndListByRomName10k)->Unit(benchmark::kMillisecond);

void BM_SortListing(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::mt19937 random(7);
    std::vector<catalogue::ListingEntry> entries(count);
    for (auto& e : entries) {
        e.FileName = "file" + std::to_string(random());
        e.RomName = "GAME " + std::to_string(random() % 5000);  // many equal keys
        e.RomName.resize(16, ' ');
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = entries;
        state.ResumeTiming();
        catalogue::SortListing(copy, catalogue::SortKey::RomName);
        benchmark::DoNotOptimize(copy.data());
        state.PauseTiming();
        copy = {};  // freeing the copy is not part of the sort
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortListing)->Arg(32768)->Arg(65536)->Unit(benchmark::kMillisecond);

}  // namespace
