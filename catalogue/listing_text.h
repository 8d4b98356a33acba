// Windows-1252 text for the listing files: file names and paths arrive as
// UTF-8 (file-system bytes) and leave in the listing's character set.
#pragma once

#include <string>
#include <string_view>

namespace tarvik::catalogue::detail {

// UTF-8 to Windows-1252, "?" for a character the code page cannot hold and
// for a control character (a line break in a name must not break the row).
// `out` is replaced (its buffer is reused).
void ToListingText(std::string_view utf8, std::string& out);
std::string ListingText(std::string_view utf8);

// Upper case in Windows-1252: a-z and the accented small letters.
void UpperCaseCp1252(std::string& cp1252);

// Appends Windows-1252 text with & < > " escaped.
void AppendHtmlEscaped(std::string& out, std::string_view cp1252);

// Appends UTF-8 text as escaped Windows-1252 HTML text; a character outside
// the code page, and a control character, becomes a numeric character
// reference.
void AppendHtmlFromUtf8(std::string& out, std::string_view utf8, bool upperCase);

}  // namespace tarvik::catalogue::detail
