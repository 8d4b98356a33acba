// Writes the benchmark pairs as files, for timing the command line itself:
// make_patch_pairs DIR writes original.bin, scattered.bin, moved.bin,
// large-original.bin and large-modified.bin into DIR.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "patch_pairs.h"

namespace {
// Truncates any file already at `path`, so writing into the same DIR twice leaves no longer
// leftover; the result is the stream's state after the flush, false if either the write or the
// flush failed.
bool Write(const std::filesystem::path& path, const tarvik::bench::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_patch_pairs DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const auto pairs = tarvik::bench::MakePatchPairs();
    const auto large = tarvik::bench::MakeLargePair();
    // The `&&` chain stops at the first failed write, so later files are not attempted and the
    // message can name only the directory, not the file that failed.
    const bool ok = Write(dir / "original.bin", pairs.original) &&
                    Write(dir / "scattered.bin", pairs.scattered) &&
                    Write(dir / "moved.bin", pairs.moved) &&
                    Write(dir / "large-original.bin", large.original) &&
                    Write(dir / "large-modified.bin", large.modified);
    if (!ok) {
        std::fprintf(stderr, "make_patch_pairs: could not write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
