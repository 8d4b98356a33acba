/*
 * Joins the roms of several DATs into one id space, numbered through the DATs in turn, with
 * firstId_ recording where each DAT starts. The constructor builds two sorted indexes: roms that
 * have a SHA-1 are keyed by it, and the others by size and CRC32. Match looks a file up in both
 * indexes, chooses one entry and a status, and marks every candidate in found_. Missing then
 * reports the games with an unfound rom, so it reflects only the Match calls made since
 * construction or the last ForgetMatches.
 */
#include "dat/match.h"

#include <algorithm>
#include <tuple>

namespace tarvik::dat {

std::string_view StatusName(FileStatus status) {
    switch (status) {
        case FileStatus::Matched:
            return "matched";
        case FileStatus::Misnamed:
            return "misnamed";
        case FileStatus::Headered:
            return "headered";
        case FileStatus::BadDump:
            return "baddump";
        case FileStatus::Unknown:
            return "unknown";
    }
    // Reached only if status holds a value outside the enumerators.
    return "unknown";
}

DatSet::DatSet(std::vector<Datafile> dats) : dats_(std::move(dats)) {
    // For DATs of 3 and 2 roms, firstId_ becomes {0, 3} and the ids run from 0 to 4.
    std::uint32_t id = 0;
    for (const auto& dat : dats_) {
        firstId_.push_back(id);
        for (const auto& rom : dat.roms) {
            // A rom with a SHA-1 is indexed only by it, so a file whose CRC and size agree but
            // whose SHA-1 differs cannot match that rom.
            if (rom.hasSha1) {
                bySha1_.push_back(Sha1Key{rom.sha1, id});
            } else {
                byCrc_.push_back(CrcKey{rom.size, rom.crc32, id});
            }
            ++id;
        }
    }
    std::sort(bySha1_.begin(), bySha1_.end(), [](const Sha1Key& a, const Sha1Key& b) {
        return std::tie(a.sha1, a.id) < std::tie(b.sha1, b.id);
    });
    std::sort(byCrc_.begin(), byCrc_.end(), [](const CrcKey& a, const CrcKey& b) {
        return std::tie(a.size, a.crc, a.id) < std::tie(b.size, b.crc, b.id);
    });
    // One flag per rom id, all cleared.
    found_.assign(id, false);
}

RomRef DatSet::Ref(std::uint32_t id) const {
    // upper_bound finds the first DAT starting after id, and the one before it holds the rom. With
    // firstId_ {0, 3}, id 4 gives DAT 1, rom 1. With {0, 0, 3}, where DAT 0 is empty, id 1 lands
    // past it in DAT 1.
    const auto next = std::upper_bound(firstId_.begin(), firstId_.end(), id);
    const auto dat = static_cast<std::uint32_t>(next - firstId_.begin() - 1);
    return RomRef{dat, id - firstId_[dat]};
}

std::vector<std::uint32_t> DatSet::Candidates(const Digests& digests) const {
    std::vector<std::uint32_t> ids;
    auto sha1 = std::lower_bound(bySha1_.begin(), bySha1_.end(), digests.sha1,
                                 [](const Sha1Key& key, const std::array<std::uint8_t, 20>& value) {
                                     return key.sha1 < value;
                                 });
    for (; sha1 != bySha1_.end() && sha1->sha1 == digests.sha1; ++sha1) {
        ids.push_back(sha1->id);
    }
    // Pairs compare size first and then CRC, the same order the constructor sorted by, which
    // lower_bound needs.
    const auto wanted = std::make_pair(digests.size, digests.crc32);
    auto crc = std::lower_bound(
        byCrc_.begin(), byCrc_.end(), wanted,
        [](const CrcKey& key, const std::pair<std::uint64_t, std::uint32_t>& value) {
            return std::make_pair(key.size, key.crc) < value;
        });
    for (; crc != byCrc_.end() && crc->size == digests.size && crc->crc == digests.crc32; ++crc) {
        ids.push_back(crc->id);
    }
    // Merging two indexes loses the order, so sorting restores DAT order, which the choice below
    // relies on for "first".
    std::sort(ids.begin(), ids.end());
    return ids;
}

FileMatch DatSet::Match(const ImageDigests& digests, std::string_view fileName) {
    // The whole file, header included, is tried first. Only when it matches nothing is the image
    // without its header tried, and a good match then counts as Headered.
    std::vector<std::uint32_t> ids = Candidates(digests.whole ? *digests.whole : digests.image);
    bool withoutHeader = false;
    if (ids.empty() && digests.whole) {
        ids = Candidates(digests.image);
        withoutHeader = true;
    }
    FileMatch match;
    if (ids.empty()) {
        return match;
    }
    // Every candidate counts as found, not just the chosen one.
    for (const auto id : ids) {
        found_[id] = true;
    }
    // Good entries come before bad dumps; among them an entry of the file's
    // own name, else the first in DAT order.
    auto isGood = [&](std::uint32_t id) { return rom(Ref(id)).status == RomStatus::Good; };
    auto named = [&](std::uint32_t id) { return rom(Ref(id)).name == fileName; };
    auto chosen = std::find_if(ids.begin(), ids.end(),
                               [&](std::uint32_t id) { return isGood(id) && named(id); });
    if (chosen == ids.end()) {
        chosen = std::find_if(ids.begin(), ids.end(), isGood);
    }
    if (chosen == ids.end()) {
        // All candidates are bad dumps, so the first one in DAT order is named.
        chosen = ids.begin();
        match.status = FileStatus::BadDump;
    } else if (withoutHeader) {
        match.status = FileStatus::Headered;
    } else {
        match.status = named(*chosen) ? FileStatus::Matched : FileStatus::Misnamed;
    }
    match.rom = Ref(*chosen);
    // Other games with the same content, each once.
    for (const auto id : ids) {
        const RomRef ref = Ref(id);
        // Candidates in the chosen rom's own game are left out, and `listed` keeps one entry for
        // each (DAT, game) pair.
        const bool sameGame = ref.dat == match.rom->dat && rom(ref).game == rom(*match.rom).game;
        const bool listed = std::any_of(match.others.begin(), match.others.end(), [&](RomRef o) {
            return o.dat == ref.dat && rom(o).game == rom(ref).game;
        });
        if (!sameGame && !listed) {
            match.others.push_back(ref);
        }
    }
    return match;
}

std::vector<DatSet::GameRef> DatSet::Missing() const {
    std::vector<GameRef> missing;
    for (std::uint32_t d = 0; d < dats_.size(); ++d) {
        const auto& games = dats_[d].games;
        for (std::uint32_t g = 0; g < games.size(); ++g) {
            // A game's roms are contiguous from firstRom, so this turns them into a range of ids.
            // A game with no roms gives an empty range, counts as present and is never missing.
            const auto first = static_cast<std::ptrdiff_t>(firstId_[d] + games[g].firstRom);
            const auto end = first + static_cast<std::ptrdiff_t>(games[g].romCount);
            const bool present = std::all_of(found_.begin() + first, found_.begin() + end,
                                             [](bool found) { return found; });
            if (!present) {
                missing.push_back(GameRef{d, g});
            }
        }
    }
    return missing;
}

void DatSet::ForgetMatches() {
    // The indexes stay, so the same DATs can be checked again without rebuilding them.
    std::fill(found_.begin(), found_.end(), false);
}

std::size_t DatSet::gameCount() const {
    std::size_t count = 0;
    for (const auto& dat : dats_) {
        count += dat.games.size();
    }
    return count;
}

}  // namespace tarvik::dat
