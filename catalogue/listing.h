// Listing entries, their sort, and a whole listing run (collect, sort, write).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/scan.h"

namespace tarvik::catalogue {

struct ListingEntry {
    std::string FileName;      // as the file list holds it (file-system bytes, UTF-8)
    std::string RomName;       // cleaned game name, 16 Windows-1252 characters
    std::string LicenseeText;  // Windows-1252
    std::string MegaBit;       // " ¼ MBit" ... "16 MBit" in Windows-1252, or empty
    std::string RomType;       // cartridge type text, "<Invalid Rom Type>" when invalid
};

enum class SortKey { FileName = 1, RomName = 2, Licensee = 3, MegaBit = 4, RomType = 5 };

// The listing's own 7-character size texts; empty for codes 10 and above.
std::string_view ListingMegabitText(std::uint8_t romSizeCode);

struct EntryRead {
    ListingEntry entry;
    bool lengthFailed = false;  // the length test failed (the panel is cleared for it)
};

// Reads one entry for file `name` in `dir`. A file that cannot be read, fails
// the length test or the logo test gives an invalid entry.
EntryRead ReadListingEntry(const std::filesystem::path& dir, const std::string& name);

// Stable ascending sort by the key's field, compared byte by byte; FileName
// keeps the order as given (the file list's order).
void SortListing(std::vector<ListingEntry>& entries, SortKey key);

enum class ListingFormat { Text, Html };

struct ListingOptions {
    ListingFormat format = ListingFormat::Text;
    SortKey sortKey = SortKey::FileName;
    bool romTypeColumn = false;   // the "-showromtype" start-up option
    std::string htmlLink = "no";  // "no", or the base link of every entry
    std::string listDir;          // the listed directory as shown, trailing separator, UTF-8
};

// "Tarvik.LST" or "Tarvik.HTM".
std::string_view ListingFileName(ListingFormat format);

class ListingObserver {
  public:
    virtual ~ListingObserver() = default;
    // Before each file is read: index i and N-1 (as the status window's DoBar takes them).
    virtual void progress(std::size_t index, std::int64_t lastIndex) {
        (void)index, (void)lastIndex;
    }
    // An entry failed the length test (the window clears its panel).
    virtual void lengthFailed(std::size_t index) { (void)index; }
    // Every entry is read; the sort comes next (the window shows its
    // selected file again and lets events through).
    virtual void collected(std::size_t count) { (void)count; }
    // Before each written row (the window lets events through).
    virtual void row(std::size_t index) { (void)index; }
    // True ends the run; nothing is left on disk.
    virtual bool stopRequested() { return false; }
};

enum class ListingStatus {
    Ok,
    Stopped,      // the observer asked to stop; no file was written
    WriteFailed,  // the output file could not be written; nothing was left behind
};

struct ListingResult {
    ListingStatus status = ListingStatus::Ok;
    std::filesystem::path path;  // the file written
    std::size_t count = 0;       // entries written
};

// Collects one entry per name of `names` (file names in `dir`, in list order),
// sorts them and writes the listing into `outDir` through a temporary file that
// replaces the old listing only when complete.
ListingResult CreateListing(const std::filesystem::path& dir, const std::vector<std::string>& names,
                            const ListingOptions& options, const std::filesystem::path& outDir,
                            ListingObserver* observer = nullptr);

// The same for the files of a scan that has just run: the header bytes the
// scan read stand in for a second read of each file (files without them are
// read again).
ListingResult CreateListing(const std::filesystem::path& dir, const ScanResult& scan,
                            const ListingOptions& options, const std::filesystem::path& outDir,
                            ListingObserver* observer = nullptr);

}  // namespace tarvik::catalogue
