// The text and HTML listing formats, written to a stream.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/listing.h"

namespace tarvik::catalogue {

// "Tarvik.LST": Windows-1252, CR LF after every line. The observer, when
// given, hears of each row and can stop the run; false means it was stopped
// (what was written is incomplete).
bool WriteTextListing(std::ostream& out, const std::vector<ListingEntry>& entries,
                      const ListingOptions& options, ListingObserver* observer = nullptr);

// "Tarvik.HTM": Windows-1252, CR LF after every line; every text escaped.
bool WriteHtmlListing(std::ostream& out, const std::vector<ListingEntry>& entries,
                      const ListingOptions& options, ListingObserver* observer = nullptr);

// The link of one entry: the base link followed by the file name, the scheme
// normalised, spaces and colons percent-encoded, characters outside
// Windows-1252 as percent-encoded UTF-8 (not yet HTML-escaped).
std::string EntryLink(std::string_view htmlLink, std::string_view fileName);

}  // namespace tarvik::catalogue
