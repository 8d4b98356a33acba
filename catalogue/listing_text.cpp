#include "catalogue/listing_text.h"

#include <string>

#include "core/charset.h"

namespace tarvik::catalogue::detail {

namespace {

bool IsControl(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
}

}  // namespace

void ToListingText(std::string_view utf8, std::string& out) {
    core::Utf8ToCp1252(utf8, core::Unmappable::Question, out);
    for (char& c : out) {
        if (IsControl(c)) {
            c = '?';
        }
    }
}

std::string ListingText(std::string_view utf8) {
    std::string out;
    ToListingText(utf8, out);
    return out;
}

void UpperCaseCp1252(std::string& cp1252) {
    for (char& c : cp1252) {
        const auto b = static_cast<unsigned char>(c);
        unsigned char up = b;
        if (b >= 'a' && b <= 'z') {
            up = static_cast<unsigned char>(b - 0x20);
        } else if (b >= 0xE0 && b <= 0xFE && b != 0xF7) {
            up = static_cast<unsigned char>(b - 0x20);  // à..þ to À..Þ, ÷ has no capital
        } else if (b == 0x9A || b == 0x9C || b == 0x9E) {
            up = static_cast<unsigned char>(b - 0x10);  // š œ ž
        } else if (b == 0xFF) {
            up = 0x9F;  // ÿ to Ÿ
        }
        c = static_cast<char>(up);
    }
}

void AppendHtmlEscaped(std::string& out, std::string_view cp1252) {
    for (char c : cp1252) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out.push_back(c);
        }
    }
}

void AppendHtmlFromUtf8(std::string& out, std::string_view utf8, bool upperCase) {
    // The characters that need escaping are ASCII and never part of a
    // multi-byte sequence, so the text converts piecewise between them and
    // the numeric references the conversion writes are never escaped again.
    std::size_t start = 0;
    std::string piece;
    while (start <= utf8.size()) {
        const std::size_t special = utf8.find_first_of("&<>\"", start);
        const std::size_t end = special == std::string_view::npos ? utf8.size() : special;
        piece.clear();
        core::Utf8ToCp1252(utf8.substr(start, end - start), core::Unmappable::NumericRef, piece);
        if (upperCase) {
            UpperCaseCp1252(piece);  // "&#NNNN;" has no letters to change
        }
        for (const char c : piece) {
            if (IsControl(c)) {
                out += "&#" + std::to_string(static_cast<unsigned char>(c)) + ";";
            } else {
                out.push_back(c);
            }
        }
        if (special == std::string_view::npos) {
            break;
        }
        AppendHtmlEscaped(out, utf8.substr(special, 1));
        start = special + 1;
    }
}

}  // namespace tarvik::catalogue::detail
