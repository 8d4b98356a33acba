// Awkward names through the text and HTML listings: whatever a file name,
// the listed folder or the base link holds, every line of both listings ends
// in CR LF and nowhere else, the text listing has one row per entry, and no
// name adds markup to the page (it has as many tags as the same listing made
// of tame names).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/listing.h"
#include "catalogue/listing_writers.h"
#include "core/header.h"
#include "core/licensee.h"

namespace {

using namespace tarvik;
using catalogue::ListingEntry;
using catalogue::ListingOptions;

// A file name as a file system can hold it: any bytes but '/' and NUL.
std::string FileName(std::string bytes) {
    bytes.erase(
        std::remove_if(bytes.begin(), bytes.end(), [](char c) { return c == '/' || c == 0; }),
        bytes.end());
    return bytes.empty() ? std::string("x") : bytes;
}

// The same text with everything that could matter to the markup or the line
// structure made plain.
std::string Tame(std::string text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '<' || c == '>' || c == '&' || c == '"') {
            c = 'A';
        }
    }
    return text;
}

// An entry as the listing makes it: texts from the header decoder's own tables.
ListingEntry Entry(FuzzedDataProvider& in) {
    ListingEntry entry;
    entry.FileName = FileName(in.ConsumeRandomLengthString(48));
    if (in.ConsumeBool()) {
        entry.RomName = std::string(16, ' ');  // not an image
        entry.RomType = std::string(core::kInvalidRomTypeText);
        return entry;
    }
    auto raw = in.ConsumeBytes<std::uint8_t>(16);
    raw.resize(16);
    entry.RomName = core::CleanGameName(raw, in.ConsumeIntegral<std::uint8_t>());
    entry.LicenseeText = core::LicenseeName(in.ConsumeIntegralInRange<std::int32_t>(-1, 300));
    entry.MegaBit = catalogue::ListingMegabitText(in.ConsumeIntegral<std::uint8_t>());
    entry.RomType = core::CartTypeText(in.ConsumeIntegral<std::uint8_t>());
    return entry;
}

std::string Write(bool html, const std::vector<ListingEntry>& entries,
                  const ListingOptions& options) {
    std::ostringstream out;
    const bool done = html ? catalogue::WriteHtmlListing(out, entries, options)
                           : catalogue::WriteTextListing(out, entries, options);
    if (!done) {
        std::abort();
    }
    return out.str();
}

// The number of lines, or -1 when a CR or LF stands anywhere but in a CR LF.
long Lines(const std::string& text) {
    long lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 == text.size() || text[i + 1] != '\n') {
                return -1;
            }
            ++lines;
            ++i;
        } else if (text[i] == '\n') {
            return -1;
        }
    }
    return text.empty() || text.back() == '\n' ? lines : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    ListingOptions options;
    options.sortKey = static_cast<catalogue::SortKey>(in.ConsumeIntegralInRange<int>(1, 5));
    options.romTypeColumn = in.ConsumeBool();
    options.htmlLink = in.ConsumeBool() ? std::string("no") : in.ConsumeRandomLengthString(64);
    options.listDir = in.ConsumeRandomLengthString(64);
    std::vector<ListingEntry> entries;
    const int count = in.ConsumeIntegralInRange<int>(0, 6);
    for (int i = 0; i < count; ++i) {
        entries.push_back(Entry(in));
    }
    catalogue::SortListing(entries, options.sortKey);

    ListingOptions tameOptions = options;
    tameOptions.listDir = Tame(options.listDir);
    tameOptions.htmlLink = Tame(options.htmlLink);
    std::vector<ListingEntry> tame = entries;
    for (auto& entry : tame) {
        entry.FileName = Tame(entry.FileName);
    }

    for (const bool html : {false, true}) {
        const std::string page = Write(html, entries, options);
        const std::string tamePage = Write(html, tame, tameOptions);
        const long lines = Lines(page);
        if (lines < 0 || lines != Lines(tamePage)) {
            std::abort();
        }
        if (!html) {
            continue;  // plain text: a "<" in a name is just a character there
        }
        // Tags, and the quotes around attribute values such as the links.
        for (const char mark : {'<', '>', '"'}) {
            if (std::count(page.begin(), page.end(), mark) !=
                std::count(tamePage.begin(), tamePage.end(), mark)) {
                std::abort();
            }
        }
    }
    return 0;
}
