// Byte streams that the DAT module reads: plain files and members of zip
// archives, each with the length it declares, read in blocks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "dat/problem.h"

namespace tarvik::dat {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Fills up to `into.size()` bytes; 0 at the end.
    virtual Expected<std::size_t> Read(std::span<std::uint8_t> into) = 0;
    // The length the source declares (a file's size, a member's stated size).
    virtual std::uint64_t length() const = 0;
};

// A regular file opened for reading. Directories, pipes and devices are refused.
Expected<std::unique_ptr<ByteSource>> OpenFile(const std::filesystem::path& path);

// Bytes already in memory (they must outlive the source).
class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    Expected<std::size_t> Read(std::span<std::uint8_t> into) override;
    std::uint64_t length() const override { return bytes_.size(); }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// Why opening `path` failed with `error` (an errno value), in words.
std::string OpenFailureText(const std::filesystem::path& path, int error);

// Reads exactly `into.size()` bytes; a source that ends first is a problem.
Expected<Done> ReadExactly(ByteSource& source, std::span<std::uint8_t> into);

// After the declared length: the source must hold nothing more (a file that
// grew while it was read, a member longer than it says).
Expected<Done> ExpectEnd(ByteSource& source);

}  // namespace tarvik::dat
