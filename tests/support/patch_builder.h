// Builds BPS and UPS patches for tests: by hand, action by action (to make
// malformed ones), and a plain UPS writer (the product makes no UPS patches).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarvik::test {

using Bytes = std::vector<std::uint8_t>;

// A BPS or UPS patch written piece by piece; Finish() adds the CRC32s.
class PatchWriter {
  public:
    // "BPS1" or "UPS1" and nothing else yet.
    explicit PatchWriter(const std::string& magic);
    PatchWriter& Number(std::uint64_t value);
    PatchWriter& Raw(std::initializer_list<std::uint8_t> bytes);
    PatchWriter& Raw(std::span<const std::uint8_t> bytes);
    // A BPS action: kind 0 source read, 1 target read, 2 source copy, 3 target copy.
    PatchWriter& Action(unsigned kind, std::uint64_t length);
    // A relative offset of a BPS copy.
    PatchWriter& Relative(std::int64_t delta);
    // The source and target CRC32s, then the patch's own over everything before it.
    Bytes Finish(std::uint32_t sourceCrc, std::uint32_t targetCrc) const;
    // The same with the CRC32s of the given source and target.
    Bytes Finish(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target) const;
    const Bytes& bytes() const { return bytes_; }

  private:
    Bytes bytes_;
};

// A UPS patch from `source` to `target`: each run of differing bytes (bytes
// past a file's end read as zero) as one block.
Bytes MakeUps(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target);

// Pseudo-random bytes, the same for the same seed.
Bytes Noise(std::size_t size, std::uint32_t seed);

}  // namespace tarvik::test
