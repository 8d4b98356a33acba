// Making BPS patches. The target is covered from left to right with the
// cheapest of: the source at the same offset, a copy from anywhere in the
// source (found with a suffix array), a copy of target bytes written before,
// or literal bytes. Each choice is weighed by the bytes it covers against the
// bytes its action costs, and each choice waits one byte to see whether a
// better one starts there.

#include <divsufsort.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "core/bps.h"
#include "core/crc32.h"
#include "core/file_read.h"

namespace tarvik::core {
namespace {

enum Kind : std::uint8_t { kSourceRead = 0, kTargetRead = 1, kSourceCopy = 2, kTargetCopy = 3 };

constexpr std::size_t kGram = 4;  // shortest copy worth looking up
// A match this long is not looked for further in the other indexes.
constexpr std::uint64_t kLongEnough = 256;
// Among equally long source matches the nearest is cheapest to reach; this
// many suffix-array neighbours on each side are tried for one.
constexpr std::size_t kNeighbours = 8;

// Bytes a and b have in common from their start, at most `max`.
std::size_t CommonPrefix(const std::uint8_t* a, const std::uint8_t* b, std::size_t max) {
    std::size_t i = 0;
    while (i + 8 <= max) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            const std::uint64_t diff = x ^ y;
            if constexpr (std::endian::native == std::endian::little) {
                return i + static_cast<std::size_t>(std::countr_zero(diff) / 8);
            } else {
                return i + static_cast<std::size_t>(std::countl_zero(diff) / 8);
            }
        }
        i += 8;
    }
    while (i < max && a[i] == b[i]) {
        ++i;
    }
    return i;
}

std::uint32_t GramHash(const std::uint8_t* p, int bits) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, kGram);
    return (v * 0x9E3779B1u) >> (32 - bits);
}

int BitsFor(std::uint64_t count, int low, int high) {
    const auto bits = static_cast<int>(std::bit_width(std::max<std::uint64_t>(count, 1) - 1));
    return std::clamp(bits, low, high);
}

std::uint64_t Distance(std::uint64_t a, std::uint64_t b) {
    return a > b ? a - b : b - a;
}

struct Match {
    std::uint64_t from = 0;
    std::uint64_t length = 0;
};

// Every place in the source, sorted by what follows it, so the longest match
// of any text is found by binary search. A bitmap of the source's four-byte
// sequences turns away most texts the source does not hold before the search.
class SourceIndex {
  public:
    explicit SourceIndex(ByteSpan source) : source_(source) {
        if (source.size() < kGram) {
            return;
        }
        sortedMemory_ = std::make_unique<WorkMemory>(source.size() * sizeof(saidx_t));
        sorted_ = static_cast<saidx_t*>(sortedMemory_->data());
        if (divsufsort(source.data(), sorted_, static_cast<saidx_t>(source.size())) != 0) {
            throw std::bad_alloc();
        }
        filterBits_ = BitsFor(source.size() * 4, 16, 30);
        filterMemory_ = std::make_unique<WorkMemory>((std::size_t{1} << filterBits_) / 8);
        filter_ = static_cast<std::uint64_t*>(filterMemory_->data());
        for (std::size_t i = 0; i + kGram <= source.size(); ++i) {
            const std::uint32_t h = GramHash(source.data() + i, filterBits_);
            filter_[h / 64] |= std::uint64_t{1} << (h % 64);
        }
    }

    // The longest match of `text` in the source; among equally long ones
    // near the suffix array's best, the one nearest `near`.
    Match Find(ByteSpan text, std::uint64_t near) const {
        if (text.size() < kGram || sorted_ == nullptr) {
            return {};
        }
        const std::uint32_t h = GramHash(text.data(), filterBits_);
        if ((filter_[h / 64] & (std::uint64_t{1} << (h % 64))) == 0) {
            return {};
        }
        const std::size_t n = source_.size();
        // Binary search for where `text` would sort; the longest match is
        // one of the suffixes met on the way. Suffixes between the two bounds
        // share at least the smaller of the bounds' matches with `text`.
        std::size_t lo = 0;
        std::size_t hi = n;
        std::size_t lcpLo = 0;
        std::size_t lcpHi = 0;
        Match best;
        std::size_t bestIndex = 0;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            const auto at = static_cast<std::size_t>(sorted_[mid]);
            const std::size_t known = std::min(lcpLo, lcpHi);
            const std::size_t limit = std::min(text.size(), n - at);
            const std::size_t l = known + CommonPrefix(text.data() + known,
                                                       source_.data() + at + known, limit - known);
            if (l > best.length ||
                (l == best.length && Distance(at, near) < Distance(best.from, near))) {
                best = {at, l};
                bestIndex = mid;
            }
            if (l == text.size()) {
                hi = mid;
                lcpHi = l;
            } else if (l == n - at || source_[at + l] < text[l]) {
                lo = mid + 1;
                lcpLo = l;
            } else {
                hi = mid;
                lcpHi = l;
            }
        }
        if (best.length >= kGram && best.length < kLongEnough) {
            const std::size_t first = bestIndex > kNeighbours ? bestIndex - kNeighbours : 0;
            const std::size_t last = std::min(n, bestIndex + kNeighbours + 1);
            for (std::size_t i = first; i < last; ++i) {
                const auto at = static_cast<std::size_t>(sorted_[i]);
                if (Distance(at, near) >= Distance(best.from, near) || n - at < best.length ||
                    CommonPrefix(text.data(), source_.data() + at, best.length) < best.length) {
                    continue;
                }
                best.from = at;
            }
        }
        return best;
    }

  private:
    ByteSpan source_;
    std::unique_ptr<WorkMemory> sortedMemory_;
    saidx_t* sorted_ = nullptr;  // source.size() entries
    std::unique_ptr<WorkMemory> filterMemory_;
    std::uint64_t* filter_ = nullptr;  // 2^filterBits_ bits
    int filterBits_ = 16;
};

// Target places that were written as literal bytes, by their four-byte
// sequence: data new to the target that repeats later, such as a run.
class TargetIndex {
  public:
    explicit TargetIndex(ByteSpan target)
        : target_(target),
          bits_(BitsFor(target.size(), 10, 17)),
          memory_((std::size_t{1} << bits_) * sizeof(std::uint32_t)),
          table_(static_cast<std::uint32_t*>(memory_.data())) {}

    void Insert(std::size_t at) {
        if (at + kGram <= target_.size()) {
            table_[GramHash(target_.data() + at, bits_)] = static_cast<std::uint32_t>(at + 1);
        }
    }

    // A copy of earlier bytes for the text at `at` (it may overlap `at`).
    Match Find(std::size_t at) const {
        if (at + kGram > target_.size()) {
            return {};
        }
        const std::uint32_t entry = table_[GramHash(target_.data() + at, bits_)];
        if (entry == 0 || entry - 1 >= at) {
            return {};
        }
        const std::size_t from = entry - 1;
        return {from,
                CommonPrefix(target_.data() + from, target_.data() + at, target_.size() - at)};
    }

  private:
    ByteSpan target_;
    int bits_;
    WorkMemory memory_;
    std::uint32_t* table_;  // position + 1 by sequence; 0 for none
};

struct Choice {
    Kind kind = kTargetRead;
    std::uint64_t from = 0;
    std::uint64_t length = 0;
    std::int64_t gain = 0;  // bytes covered less bytes spent
};

std::uint64_t RelativeCode(std::uint64_t from, std::uint64_t to) {
    return to >= from ? (to - from) << 1 : ((from - to) << 1) | 1;
}

class Encoder {
  public:
    Encoder(ByteSpan source, ByteSpan target)
        : source_(source), target_(target), sourceIndex_(source), targetIndex_(target) {}

    Bytes Run() {
        out_ = {'B', 'P', 'S', '1'};
        WriteNumber(out_, source_.size());
        WriteNumber(out_, target_.size());
        WriteNumber(out_, 0);  // no metadata
        const std::size_t n = target_.size();
        std::size_t t = 0;
        std::size_t literalStart = 0;
        std::optional<Choice> next;  // the choice at t, when worked out already
        while (t < n) {
            const Choice here = next ? *next : Best(t);
            next.reset();
            const std::int64_t needed =
                t > literalStart ? 2 : 1;  // splitting literals costs a header
            bool take = here.gain >= needed;
            if (take && t + 1 < n) {
                next = Best(t + 1);
                // One literal byte, then the next choice, is better.
                take = next->gain - 1 <= here.gain;
            }
            if (!take) {
                targetIndex_.Insert(t);
                ++t;
                continue;
            }
            next.reset();
            Literals(literalStart, t);
            Emit(here, t);
            t += static_cast<std::size_t>(here.length);
            literalStart = t;
        }
        Literals(literalStart, n);
        WriteLe32(out_, Crc32(source_));
        WriteLe32(out_, Crc32(target_));
        WriteLe32(out_, Crc32(out_));
        return std::move(out_);
    }

  private:
    void Consider(Choice& best, Kind kind, std::uint64_t from, std::uint64_t length) const {
        if (length == 0) {
            return;
        }
        std::size_t cost = NumberSize(((length - 1) << 2) | kind);
        if (kind == kSourceCopy) {
            cost += NumberSize(RelativeCode(sourceRelative_, from));
        } else if (kind == kTargetCopy) {
            cost += NumberSize(RelativeCode(targetRelative_, from));
        }
        const auto gain = static_cast<std::int64_t>(length) - static_cast<std::int64_t>(cost);
        if (gain > best.gain) {
            best = {kind, from, length, gain};
        }
    }

    Choice Best(std::size_t t) const {
        Choice best;
        const std::size_t remaining = target_.size() - t;
        const std::uint8_t* text = target_.data() + t;
        if (t < source_.size()) {
            Consider(
                best, kSourceRead, t,
                CommonPrefix(source_.data() + t, text, std::min(source_.size() - t, remaining)));
        }
        // Where the last source copy ended: data that goes on after an insertion.
        if (sourceRelative_ < source_.size() && sourceRelative_ != t) {
            const auto from = static_cast<std::size_t>(sourceRelative_);
            Consider(best, kSourceCopy, from,
                     CommonPrefix(source_.data() + from, text,
                                  std::min(source_.size() - from, remaining)));
        }
        if (best.length < kLongEnough) {
            const Match m = sourceIndex_.Find(target_.subspan(t), sourceRelative_);
            Consider(best, kSourceCopy, m.from, m.length);
        }
        if (best.length < kLongEnough) {
            const Match m = targetIndex_.Find(t);
            Consider(best, kTargetCopy, m.from, m.length);
        }
        return best;
    }

    void Literals(std::size_t begin, std::size_t end) {
        if (begin == end) {
            return;
        }
        WriteNumber(out_, ((end - begin - 1) << 2) | kTargetRead);
        out_.insert(out_.end(), target_.begin() + static_cast<std::ptrdiff_t>(begin),
                    target_.begin() + static_cast<std::ptrdiff_t>(end));
    }

    void Emit(const Choice& c, std::size_t t) {
        WriteNumber(out_, ((c.length - 1) << 2) | c.kind);
        if (c.kind == kSourceCopy) {
            WriteNumber(out_, RelativeCode(sourceRelative_, c.from));
            sourceRelative_ = c.from + c.length;
        } else if (c.kind == kTargetCopy) {
            WriteNumber(out_, RelativeCode(targetRelative_, c.from));
            targetRelative_ = c.from + c.length;
            // Repeats of this stretch can start anywhere inside it.
            for (std::size_t i = t; i < t + c.length && i < t + kLongEnough; ++i) {
                targetIndex_.Insert(i);
            }
        }
    }

    ByteSpan source_;
    ByteSpan target_;
    SourceIndex sourceIndex_;
    TargetIndex targetIndex_;
    std::uint64_t sourceRelative_ = 0;
    std::uint64_t targetRelative_ = 0;
    Bytes out_;
};

}  // namespace

Result<Bytes> CreateBps(ByteSpan source, ByteSpan target) {
    if (source.size() > kPatchSizeLimit || target.size() > kPatchSizeLimit) {
        return Error::PatchSizeTooLarge;
    }
    return Encoder(source, target).Run();
}

}  // namespace tarvik::core
