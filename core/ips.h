// IPS patches: parsed completely and checked first, then applied.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "core/file_read.h"
#include "core/header.h"
#include "core/result.h"

namespace tarvik::core {

// The "PATCH" header in front of the records.
inline constexpr std::size_t kIpsMagicLength = 5;
// The smallest complete patch: "PATCH", one record of one data byte, "EOF".
inline constexpr std::uint64_t kIpsMinLength = 14;

// What a patch looks like from outside, without parsing its records: at least
// kIpsMinLength bytes, "PATCH" at the start of `head` (its first bytes) and
// "EOF" as `tail` (its last three bytes). A patch that passes can still hold a
// malformed record stream; ParseIps is the full check.
bool IpsLooksComplete(std::uint64_t length, ByteSpan head, ByteSpan tail);

struct IpsRecord {
    std::uint32_t offset = 0;      // absolute offset in the target file (24 bits)
    std::uint32_t dataOffset = 0;  // where the record's data starts in the patch (data records)
    std::uint16_t size = 0;        // data bytes; 0 marks a run record
    std::uint16_t runLength = 0;   // run records only
    std::uint8_t runValue = 0;     // run records only
    std::uint64_t consumed = 0;    // patch bytes consumed after this record (progress)
};

struct IpsPatch {
    std::vector<IpsRecord> records;
    std::uint64_t patchLength = 0;
    // The common truncation extension: exactly three bytes after "EOF" give
    // the result's length (big-endian). `ips apply` ignores it as it ignores
    // any other bytes there.
    std::optional<std::uint32_t> truncateTo;
    std::uint64_t resultLength(std::uint64_t imageLength) const;  // length after applying
};

// Parses the whole patch. PatchBadMagic when it does not start with "PATCH",
// PatchTruncated when a record or the "EOF" marker runs past its end. Bytes
// after "EOF" are ignored, except that exactly three of them set truncateTo.
Result<IpsPatch> ParseIps(ByteSpan patch);

// Applies parsed records to an image in memory, in order: writes past the end
// extend the image with zeros. True when any byte or the length changed.
// An image that would grow past `maxLength` is left as it was (TooLarge);
// OutOfMemory when the longer image cannot be had.
Result<bool> ApplyIps(const IpsPatch& parsed, ByteSpan patch, Bytes& image,
                      std::uint64_t maxLength = kMaxHeldLength);

// A patch file read and parsed.
struct IpsPatchFile {
    Bytes bytes;
    IpsPatch parsed;
};

// Reads and parses a patch file. Of a file longer than kMaxHeldLength only
// that much is read: enough when its "EOF" record comes first (the rest is
// ignored anyway), TooLarge otherwise.
Result<IpsPatchFile> LoadIps(const std::filesystem::path& patchPath);

// The largest image an IPS patch can describe: offsets have 24 bits.
inline constexpr std::uint64_t kIpsImageLimit = std::uint64_t{1} << 24;

// Makes an IPS patch that turns `original` into `modified`: records of at most
// 65,535 bytes, run records where they are shorter, neighbouring changes joined
// where one record costs less than two, no record starting at the offset that
// reads as "EOF", a longer result through a record that reaches its last byte
// and a shorter one through the truncation extension. PatchTooLargeForIps when
// `modified` is over 16 MiB (or, being shorter, its length needs 25 bits).
Result<Bytes> CreateIps(ByteSpan original, ByteSpan modified);

// Progress: (patch bytes consumed after the "PATCH" header, patch length);
// the whole patch has been read at kIpsMagicLength + consumed.
using IpsProgress = std::function<void(std::uint64_t consumed, std::uint64_t total)>;

// Reads and parses the patch file, then applies it to the image file through
// RewriteFile. A patch that fails to parse leaves the image untouched.
Status ApplyIpsFile(const std::filesystem::path& patchPath, const std::filesystem::path& imagePath,
                    const IpsProgress& progress = {});

}  // namespace tarvik::core
