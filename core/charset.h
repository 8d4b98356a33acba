// Windows-1252, the character set of header texts and listing files, and
// conversions from and to UTF-8 (file names on Linux, the command line).
#pragma once

#include <string>
#include <string_view>

namespace tarvik::core {

// Windows-1252 bytes to UTF-8. The five undefined bytes (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to their Latin-1 code points, as does 0x7F.
std::string Cp1252ToUtf8(std::string_view cp1252);

// Code point of one Windows-1252 byte.
char32_t Cp1252ToCodePoint(unsigned char byte);

// How a character that Windows-1252 cannot hold is written.
enum class Unmappable {
    Fail,       // the conversion fails (returns false)
    Question,   // "?"
    NumericRef  // "&#NNNN;" (HTML text)
};

// UTF-8 to Windows-1252. Invalid UTF-8 bytes count as unmappable characters.
// Returns false only with Unmappable::Fail when something could not be mapped.
bool Utf8ToCp1252(std::string_view utf8, Unmappable policy, std::string& out);

// Convenience: "?" for every unmappable character.
std::string Utf8ToCp1252Lossy(std::string_view utf8);

// True for well-formed UTF-8: no overlong forms, no surrogates, nothing
// past U+10FFFF.
bool IsUtf8(std::string_view text);

// Every byte but A-Z, a-z, 0-9, "-", ".", "_", "~" and "/" as %XX (upper-case
// hexadecimal), so that any URL decoder gives the bytes back: a file name's
// bytes where text cannot carry them.
std::string PercentEncodeBytes(std::string_view bytes);

}  // namespace tarvik::core
