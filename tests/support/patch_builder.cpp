/*
 * PatchWriter appends to one buffer, and Finish copies that buffer before adding the CRC32
 * trailers, so the writer can be finished more than once. MakeUps uses it to encode XOR
 * differences as UPS blocks.
 */
#include "support/patch_builder.h"

#include <algorithm>

#include "core/crc32.h"
#include "core/patch_codec.h"

namespace tarvik::test {

PatchWriter::PatchWriter(const std::string& magic) : bytes_(magic.begin(), magic.end()) {}

PatchWriter& PatchWriter::Number(std::uint64_t value) {
    core::WriteNumber(bytes_, value);
    return *this;
}

PatchWriter& PatchWriter::Raw(std::initializer_list<std::uint8_t> bytes) {
    return Raw(std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
}

PatchWriter& PatchWriter::Raw(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) {
        bytes_.push_back(b);
    }
    return *this;
}

PatchWriter& PatchWriter::Action(unsigned kind, std::uint64_t length) {
    // The length is stored minus one, above a two-bit kind: length 4 with kind 1 gives (3 << 2) |
    // 1 = 13.
    return Number(((length - 1) << 2) | kind);
}

PatchWriter& PatchWriter::Relative(std::int64_t delta) {
    const std::uint64_t magnitude =
        delta < 0 ? static_cast<std::uint64_t>(-delta) : static_cast<std::uint64_t>(delta);
    // The sign goes in the low bit: -3 gives 3 << 1 | 1 = 7, and +3 gives 6.
    return Number(magnitude << 1 | (delta < 0 ? 1u : 0u));
}

Bytes PatchWriter::Finish(std::uint32_t sourceCrc, std::uint32_t targetCrc) const {
    Bytes out = bytes_;
    core::WriteLe32(out, sourceCrc);
    core::WriteLe32(out, targetCrc);
    // The patch's own CRC covers everything before it, including the two CRCs just written.
    core::WriteLe32(out, core::Crc32(out));
    return out;
}

Bytes PatchWriter::Finish(std::span<const std::uint8_t> source,
                          std::span<const std::uint8_t> target) const {
    return Finish(core::Crc32(source), core::Crc32(target));
}

Bytes MakeUps(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target) {
    PatchWriter w("UPS1");
    w.Number(source.size()).Number(target.size());
    const std::size_t size = std::max(source.size(), target.size());
    auto x = [&](std::size_t i) {
        const std::uint8_t a = i < source.size() ? source[i] : 0;
        const std::uint8_t b = i < target.size() ? target[i] : 0;
        return static_cast<std::uint8_t>(a ^ b);
    };
    std::size_t last = 0;
    std::size_t i = 0;
    while (i < size) {
        if (x(i) == 0) {
            ++i;
            continue;
        }
        // Each block starts with the count of equal bytes skipped since the end of the previous
        // block.
        w.Number(i - last);
        Bytes block;
        while (i < size && x(i) != 0) {
            block.push_back(x(i));
            ++i;
        }
        block.push_back(0);
        w.Raw(block);
        // The terminating zero stands for one more byte position, so counting resumes after it. A
        // difference only at 3 and 4 writes 3, then x3 x4 0, and sets last to 6.
        last = ++i;
    }
    return w.Finish(source, target);
}

Bytes Noise(std::size_t size, std::uint32_t seed) {
    Bytes bytes(size);
    for (auto& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

}  // namespace tarvik::test
