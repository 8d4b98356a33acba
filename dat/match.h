// Matching files against one or more DATs: each file gets one status, and
// the games that no file matched are missing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "dat/datafile.h"
#include "dat/hashing.h"

namespace tarvik::dat {

enum class FileStatus {
    Matched,   // name and hashes as the DAT has them
    Misnamed,  // hashes match, the file name differs
    Headered,  // matches only without its copier header
    BadDump,   // matches an entry the DAT marks as a bad dump
    Unknown,
};
std::string_view StatusName(FileStatus status);

// The digests that matching needs.
inline constexpr unsigned kMatchDigests = kCrc32 | kSha1;

// A rom of one of the set's DATs.
struct RomRef {
    std::uint32_t dat = 0;
    std::uint32_t rom = 0;  // index into that DAT's roms
};

struct FileMatch {
    FileStatus status = FileStatus::Unknown;
    std::optional<RomRef> rom;   // the entry named for the file
    std::vector<RomRef> others;  // entries of other games with the same content
};

class DatSet {
  public:
    // The DATs in the order given; "DAT order" runs through them in turn.
    explicit DatSet(std::vector<Datafile> dats);

    const std::vector<Datafile>& dats() const { return dats_; }
    const Rom& rom(RomRef ref) const { return dats_[ref.dat].roms[ref.rom]; }
    const Game& game(RomRef ref) const { return dats_[ref.dat].games[rom(ref).game]; }

    // The status of one file named `fileName`, matched by SHA-1 where an entry
    // has one, else by CRC32 and size. The entries it matches count as found.
    FileMatch Match(const ImageDigests& digests, std::string_view fileName);

    // Games that have a rom no file matched, in DAT order, as (DAT, game index).
    struct GameRef {
        std::uint32_t dat = 0;
        std::uint32_t game = 0;
    };
    std::vector<GameRef> Missing() const;
    // Forgets every match, for a new check of the same DATs.
    void ForgetMatches();
    std::size_t gameCount() const;

  private:
    struct Sha1Key {
        std::array<std::uint8_t, 20> sha1;
        std::uint32_t id;  // position in DAT order
    };
    struct CrcKey {
        std::uint64_t size;
        std::uint32_t crc;
        std::uint32_t id;
    };
    std::vector<std::uint32_t> Candidates(const Digests& digests) const;
    RomRef Ref(std::uint32_t id) const;
    std::uint32_t Id(RomRef ref) const { return firstId_[ref.dat] + ref.rom; }

    std::vector<Datafile> dats_;
    std::vector<std::uint32_t> firstId_;  // DAT order id of each DAT's first rom
    std::vector<Sha1Key> bySha1_;         // entries with a SHA-1, sorted
    std::vector<CrcKey> byCrc_;           // entries with only a CRC32, sorted
    std::vector<bool> found_;             // by id
};

}  // namespace tarvik::dat
