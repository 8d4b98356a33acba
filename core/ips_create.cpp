// Making IPS patches: the bytes that differ, grouped into as few and as small
// records as the format allows.

#include <algorithm>
#include <vector>

#include "core/ips.h"

namespace tarvik::core {
namespace {

constexpr std::uint32_t kEofOffset = 0x454F46;  // a record here would read as "EOF"
constexpr std::size_t kMaxRecord = 0xFFFF;
constexpr std::size_t kDataHeader = 5;  // offset and size
constexpr std::size_t kRunRecord = 8;   // offset, zero size, length and value

class IpsWriter {
  public:
    explicit IpsWriter(ByteSpan modified) : modified_(modified) {
        out_ = {'P', 'A', 'T', 'C', 'H'};
    }

    // Data records for [begin, end), split at the record limit.
    void Data(std::size_t begin, std::size_t end) {
        while (begin < end) {
            if (begin == kEofOffset) {
                --begin;  // rewrite the byte before, which the image already holds
            }
            const std::size_t size = std::min(end - begin, kMaxRecord);
            Head(begin, size);
            out_.insert(out_.end(), modified_.begin() + static_cast<std::ptrdiff_t>(begin),
                        modified_.begin() + static_cast<std::ptrdiff_t>(begin + size));
            begin += size;
        }
    }

    // Run records for [begin, end), all of one value.
    void Run(std::size_t begin, std::size_t end) {
        while (begin < end) {
            if (begin == kEofOffset) {
                // The byte before and the first of the run as data instead.
                Data(begin - 1, begin + 1);
                ++begin;
                continue;
            }
            const std::size_t length = std::min(end - begin, kMaxRecord);
            Head(begin, 0);
            out_.push_back(static_cast<std::uint8_t>(length >> 8));
            out_.push_back(static_cast<std::uint8_t>(length));
            out_.push_back(modified_[begin]);
            begin += length;
        }
    }

    Bytes Finish(std::optional<std::uint32_t> truncateTo) {
        out_.insert(out_.end(), {'E', 'O', 'F'});
        if (truncateTo) {
            out_.push_back(static_cast<std::uint8_t>(*truncateTo >> 16));
            out_.push_back(static_cast<std::uint8_t>(*truncateTo >> 8));
            out_.push_back(static_cast<std::uint8_t>(*truncateTo));
        }
        return std::move(out_);
    }

  private:
    void Head(std::size_t offset, std::size_t size) {
        out_.push_back(static_cast<std::uint8_t>(offset >> 16));
        out_.push_back(static_cast<std::uint8_t>(offset >> 8));
        out_.push_back(static_cast<std::uint8_t>(offset));
        out_.push_back(static_cast<std::uint8_t>(size >> 8));
        out_.push_back(static_cast<std::uint8_t>(size));
    }

    ByteSpan modified_;
    Bytes out_;
};

// Writes [begin, end) of the modified image, which must all be written: runs
// of one value become run records where that is shorter than keeping them in
// a data record (a run inside a data record costs a run record and a second
// data header; at either end only the run record).
void EncodeRegion(IpsWriter& writer, ByteSpan modified, std::size_t begin, std::size_t end) {
    std::size_t dataStart = begin;
    std::size_t pos = begin;
    while (pos < end) {
        std::size_t runEnd = pos + 1;
        while (runEnd < end && modified[runEnd] == modified[pos]) {
            ++runEnd;
        }
        const bool atStart = pos == dataStart;
        const bool atEnd = runEnd == end;
        const std::size_t worthFrom = atStart && atEnd   ? kRunRecord - kDataHeader + 1
                                      : atStart || atEnd ? kRunRecord + 1
                                                         : kRunRecord + kDataHeader + 1;
        if (runEnd - pos >= worthFrom) {
            writer.Data(dataStart, pos);
            writer.Run(pos, runEnd);
            dataStart = runEnd;
        }
        pos = runEnd;
    }
    writer.Data(dataStart, end);
}

}  // namespace

Result<Bytes> CreateIps(ByteSpan original, ByteSpan modified) {
    const std::size_t size = modified.size();
    const bool shorter = size < original.size();
    if (size > kIpsImageLimit || (shorter && size >= kIpsImageLimit)) {
        return Error::PatchTooLargeForIps;
    }
    // Bytes past the original's end read as zero once a record extends the
    // image, so only non-zero ones there need writing, and the last byte
    // always does, so that the result gets its length.
    const bool longer = size > original.size();
    auto differs = [&](std::size_t i) {
        if (i >= original.size()) {
            return modified[i] != 0 || (longer && i + 1 == size);
        }
        return modified[i] != original[i];
    };

    IpsWriter writer(modified);
    std::size_t pos = 0;
    while (pos < size) {
        if (!differs(pos)) {
            ++pos;
            continue;
        }
        // A region of changes; unchanged gaps shorter than a record header
        // cost less inside one record than as the start of another.
        const std::size_t begin = pos;
        std::size_t end = pos + 1;
        for (;;) {
            while (end < size && differs(end)) {
                ++end;
            }
            std::size_t next = end;
            while (next < size && next - end < kDataHeader && !differs(next)) {
                ++next;
            }
            if (next < size && next - end < kDataHeader && differs(next)) {
                end = next + 1;
                continue;
            }
            break;
        }
        EncodeRegion(writer, modified, begin, end);
        pos = end;
    }
    std::optional<std::uint32_t> truncateTo;
    if (shorter) {
        truncateTo = static_cast<std::uint32_t>(size);
    }
    return writer.Finish(truncateTo);
}

}  // namespace tarvik::core
