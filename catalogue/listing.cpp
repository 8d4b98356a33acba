/*
 * Builds one listing file in three stages: an entry is read for each file name, either from the
 * file itself or from header bytes a scan already holds; the entries are sorted by the chosen key;
 * then one of the writers streams them into a TempListing. MakeListing drives those stages and
 * tells the observer about progress before each read. It checks for a stop request at the same
 * point and reports length-test failures. The result is Ok only when the writer finished and the
 * staged file was committed; a stop during collection returns before any output file is opened.
 */
#include "catalogue/listing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <span>
#include <streambuf>

#include "catalogue/listing_writers.h"
#include "core/file_write.h"
#include "core/header.h"
#include "core/licensee.h"

namespace tarvik::catalogue {
namespace {

// Indexed by the header's ROM-size code, each text is seven bytes wide; ListingMegabitText gives
// an empty text for codes past the table.
constexpr std::array<std::string_view, 10> kListingMegabitTexts = {
    " \xBC MBit", " \xBD MBit", " 1 MBit", " 2 MBit", " 4 MBit",
    " 8 MBit",    "16 MBit",    " 9 MBit", "10 MBit", "12 MBit",
};

// Sixteen spaces, the same width as a cleaned ROM name; the HTML writer compares against this
// width to print an empty cell for invalid entries.
const std::string kBlankRomName(16, ' ');

// LicenseeText and MegaBit stay empty, so an invalid entry shows only its file name, blank name
// and the invalid-type text.
ListingEntry InvalidEntry(const std::string& name) {
    ListingEntry entry;
    entry.FileName = name;
    entry.RomName = kBlankRomName;
    entry.RomType = std::string(core::kInvalidRomTypeText);
    return entry;
}

// FileName, and any value the switch does not list, falls through to the file name.
const std::string& KeyOf(const ListingEntry& entry, SortKey key) {
    switch (key) {
        case SortKey::RomName:
            return entry.RomName;
        case SortKey::Licensee:
            return entry.LicenseeText;
        case SortKey::MegaBit:
            return entry.MegaBit;
        case SortKey::RomType:
            return entry.RomType;
        case SortKey::FileName:
            break;
    }
    return entry.FileName;
}

// The listing goes to a new file beside its final name (unnamed while it is
// written, where the file system allows) and replaces the old listing by a
// rename once it is complete, so a stopped or failed run, or a crash, never
// leaves a half-written listing behind. The writers stream straight into it
// through this buffer.
class TempListing : public std::streambuf {
  public:
    // A page that carries a password is made readable by its owner only.
    TempListing(const std::filesystem::path& target, bool ownerOnly) {
        // The password sits in the base link that every row of the HTML page repeats.
        const unsigned mode = ownerOnly ? 0600 : 0666;  // the umask applies
        // When staging fails, ok_ stays false, Drain writes nothing and Commit fails.
        ok_ = file_.Begin(target, mode) == core::Error::None;
        // The whole buffer becomes the put area; the stream fills it and calls overflow only when
        // it is full.
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    TempListing(const TempListing&) = delete;
    TempListing& operator=(const TempListing&) = delete;

    bool ok() const { return ok_; }

    // The bytes still in the buffer are appended before the commit; committing first would lose
    // the tail.
    bool Commit() { return Drain() && file_.CommitReplacing() == core::Error::None; }

  protected:
    // Called with a full buffer: the buffer is drained, then the pending character goes into the
    // first free slot; an eof argument only drains. Returning eof makes the ostream set badbit,
    // which MakeListing checks.
    int_type overflow(int_type ch) override {
        if (!Drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return Drain() ? 0 : -1; }

  private:
    // After one failed append, ok_ stays false, later calls append nothing and the put area is
    // still reset so writing can go on until the result is checked.
    bool Drain() {
        const auto count = static_cast<std::size_t>(pptr() - pbase());
        if (ok_ && count > 0) {
            const std::span<const std::uint8_t> bytes(
                reinterpret_cast<const std::uint8_t*>(pbase()), count);
            ok_ = file_.Append(bytes) == core::Error::None;
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return ok_;
    }

    std::array<char, 1 << 16> buffer_{};
    core::StagedFile file_;
    bool ok_ = false;
};

// True when the link's user part holds a password ("ftp://user:pw@host/").
bool LinkHasPassword(std::string_view link) {
    const std::size_t scheme = link.find("://");
    const std::size_t start = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t at = link.find('@', start);
    if (at == std::string_view::npos) {
        return false;
    }
    const std::string_view authority = link.substr(start, at - start);
    return authority.find('/') == std::string_view::npos &&
           authority.find(':') != std::string_view::npos;
}

}  // namespace

std::string_view ListingMegabitText(std::uint8_t romSizeCode) {
    return romSizeCode < kListingMegabitTexts.size() ? kListingMegabitTexts[romSizeCode]
                                                     : std::string_view{};
}

namespace {

// Checks run in order: unreadable file, missing copier offset, then failed validity. Only the
// missing offset sets lengthFailed.
EntryRead EntryFrom(const std::string& name, core::Result<core::CartridgeInfo> info) {
    EntryRead read;
    if (!info) {
        read.entry = InvalidEntry(name);
        return read;
    }
    if (!info->copierOffset) {
        read.entry = InvalidEntry(name);
        read.lengthFailed = true;
        return read;
    }
    if (!info->valid) {
        read.entry = InvalidEntry(name);
        return read;
    }
    ListingEntry& entry = read.entry;
    entry.FileName = name;
    // info is held by value, so its game name can be moved out.
    entry.RomName = std::move(info->gameName);
    entry.LicenseeText = std::string(core::LicenseeName(info->licenseeCode));
    entry.MegaBit = std::string(ListingMegabitText(info->romSizeCode));
    entry.RomType = std::string(core::CartTypeText(info->cartType));
    return read;
}

// The header image starts zeroed, and the scanned bytes go in from the logo offset onward, so
// bytes before it stay zero.
core::CartridgeInfo DecodeScanned(const ScannedHeader& scanned) {
    std::array<std::uint8_t, core::offsets::kHeaderEnd> image{};
    std::copy(scanned.bytes.begin(), scanned.bytes.end(), image.begin() + core::offsets::kLogo);
    return core::DecodeCartridge(image, scanned.length);
}

}  // namespace

EntryRead ReadListingEntry(const std::filesystem::path& dir, const std::string& name) {
    return EntryFrom(name, core::ReadCartridgeInfo(dir / name));
}

void SortListing(std::vector<ListingEntry>& entries, SortKey key) {
    if (key == SortKey::FileName) {
        return;  // the file list's own order
    }
    // std::string compares bytes as unsigned characters, so "\xBC" (¼) sorts
    // after the digits, as the listing's binary order wants. The order is
    // found on indices, then each entry moves once.
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Stable, so entries with equal keys keep the file list's order.
    std::stable_sort(order.begin(), order.end(), [&entries, key](std::size_t a, std::size_t b) {
        return KeyOf(entries[a], key) < KeyOf(entries[b], key);
    });
    // Entry i of the result is entry order[i]; the cycles of that
    // permutation are followed in place (no second array of entries).
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) {
            continue;
        }
        // With order [2,0,1]: held is entry 0, slot 0 takes entry 2, slot 2 takes entry 1, and
        // order[1] is 0, so slot 1 takes the held entry, giving [e2,e0,e1].
        ListingEntry held = std::move(entries[start]);
        std::size_t to = start;
        while (order[to] != start) {
            const std::size_t from = order[to];
            entries[to] = std::move(entries[from]);
            // Each placed slot is marked as done, so a later start in the same cycle is skipped.
            order[to] = to;
            to = from;
        }
        entries[to] = std::move(held);
        order[to] = to;
    }
}

std::string_view ListingFileName(ListingFormat format) {
    return format == ListingFormat::Html ? "Tarvik.HTM" : "Tarvik.LST";
}

namespace {

// Collects the entries (`entryAt(i)` reads entry i), sorts and writes them.
template <typename EntryAt>
ListingResult MakeListing(std::size_t count, EntryAt entryAt, const ListingOptions& options,
                          const std::filesystem::path& outDir, ListingObserver* observer) {
    ListingResult result;
    result.path = outDir / ListingFileName(options.format);

    std::vector<ListingEntry> entries;
    entries.reserve(count);
    // Signed, so an empty list reports -1 as its last index.
    const auto lastIndex = static_cast<std::int64_t>(count) - 1;
    for (std::size_t i = 0; i < count; ++i) {
        if (observer != nullptr) {
            observer->progress(i, lastIndex);
            if (observer->stopRequested()) {
                result.status = ListingStatus::Stopped;
                return result;
            }
        }
        EntryRead read = entryAt(i);
        if (read.lengthFailed && observer != nullptr) {
            observer->lengthFailed(i);
        }
        entries.push_back(std::move(read.entry));
    }
    if (observer != nullptr) {
        observer->collected(entries.size());
    }
    SortListing(entries, options.sortKey);

    // The page gets owner-only permissions only for HTML with a base link whose user part carries
    // a password.
    const bool secret = options.format == ListingFormat::Html && options.htmlLink != "no" &&
                        LinkHasPassword(options.htmlLink);
    TempListing temp(result.path, secret);
    if (!temp.ok()) {
        result.status = ListingStatus::WriteFailed;
        return result;
    }
    std::ostream out(&temp);
    // A writer returns false when the observer asks it to stop between rows.
    const bool complete = options.format == ListingFormat::Html
                              ? WriteHtmlListing(out, entries, options, observer)
                              : WriteTextListing(out, entries, options, observer);
    if (!complete) {
        result.status = ListingStatus::Stopped;
        return result;
    }
    // !out catches a failed drain during writing; Commit is then not tried.
    if (!out || !temp.Commit()) {
        result.status = ListingStatus::WriteFailed;
        return result;
    }
    // count is set only on success; the other results keep zero.
    result.count = entries.size();
    return result;
}

}  // namespace

ListingResult CreateListing(const std::filesystem::path& dir, const std::vector<std::string>& names,
                            const ListingOptions& options, const std::filesystem::path& outDir,
                            ListingObserver* observer) {
    return MakeListing(
        names.size(),
        [&](std::size_t i) { return EntryFrom(names[i], core::ReadCartridgeInfo(dir / names[i])); },
        options, outDir, observer);
}

ListingResult CreateListing(const std::filesystem::path& dir, const ScanResult& scan,
                            const ListingOptions& options, const std::filesystem::path& outDir,
                            ListingObserver* observer) {
    // Scan headers are used only when there is one header slot per name; otherwise every file is
    // read again.
    const bool haveHeaders = scan.headers.size() == scan.names.size();
    return MakeListing(
        scan.names.size(),
        [&](std::size_t i) {
            const std::string& name = scan.names[i];
            // A name whose header slot is empty is read from disk.
            if (haveHeaders && scan.headers[i]) {
                return EntryFrom(name, DecodeScanned(*scan.headers[i]));
            }
            return EntryFrom(name, core::ReadCartridgeInfo(dir / name));
        },
        options, outDir, observer);
}

}  // namespace tarvik::catalogue
