/*
 * Builds the patch benchmarks' image pairs: real .gb/.gbc bytes from TARVIK_SHARED_ROMS, padded
 * with mt19937 output, are altered by scattered random overwrites and by a block move, with fixed
 * seeds and sizes so the same shared files give the same pairs.
 */
#include "patch_pairs.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

namespace tarvik::bench {

namespace fs = std::filesystem;

Bytes RealImageBytes(std::size_t size) {
    std::vector<fs::path> paths;
    std::error_code ec;
    const fs::path root = TARVIK_SHARED_ROMS;
    // The error_code overloads stop the walk at the first error instead of throwing; a missing
    // folder yields no paths and so all-random bytes.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const auto ext = it->path().extension();
        if (it->is_regular_file() && (ext == ".gb" || ext == ".gbc")) {
            paths.push_back(it->path());
        }
    }
    // Sorting fixes the order, since directory iteration order is unspecified.
    std::sort(paths.begin(), paths.end());
    Bytes bytes;
    bytes.reserve(size);
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), {});
        if (bytes.size() >= size) {
            break;
        }
    }
    std::mt19937 random(1);
    while (bytes.size() < size) {
        bytes.push_back(static_cast<std::uint8_t>(random()));
    }
    bytes.resize(size);
    return bytes;
}

Bytes ScatterChanges(Bytes image, std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = 1 + random() % 15;
        // Needs image.size() > 15; `at` below size - length keeps the whole change inside the
        // image.
        const std::size_t at = random() % (image.size() - length);
        for (std::size_t k = 0; k < length; ++k) {
            image[at + k] = static_cast<std::uint8_t>(random());
        }
    }
    return image;
}

Bytes MoveBlock(const Bytes& image, std::size_t from, std::size_t size, std::size_t distance) {
    const auto at = [&](std::size_t i) { return image.begin() + static_cast<std::ptrdiff_t>(i); };
    Bytes out(image.begin(), at(from));
    // E.g. MakePatchPairs: the 64 KiB at 1 MiB end up after the following 2 MiB, so the block
    // starts at 3 MiB; from + size + distance must not pass the end.
    out.insert(out.end(), at(from + size), at(from + size + distance));
    out.insert(out.end(), at(from), at(from + size));
    out.insert(out.end(), at(from + size + distance), image.end());
    return out;
}

PatchPairs MakePatchPairs() {
    PatchPairs pairs;
    pairs.original = RealImageBytes(4u << 20);
    pairs.scattered = ScatterChanges(pairs.original, 10000, 2);
    pairs.moved = MoveBlock(pairs.original, 1u << 20, 64u << 10, 2u << 20);
    return pairs;
}

LargePair MakeLargePair() {
    LargePair pair;
    pair.original = RealImageBytes(8u << 20);
    pair.modified =
        MoveBlock(ScatterChanges(pair.original, 20000, 3), 3u << 20, 64u << 10, 1u << 20);
    return pair;
}

}  // namespace tarvik::bench
