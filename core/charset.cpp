/*
 * Converts between Windows-1252 bytes and UTF-8, and percent-encodes raw bytes. Bytes below 0x80
 * and from 0xA0 to 0xFF equal their code points, while 0x80..0x9F go through kHighControls in both
 * directions, so each byte maps to one code point and back. UTF-8 input is decoded one sequence at
 * a time by DecodeOne, which IsUtf8 and Utf8ToCp1252 share, so both accept and reject exactly the
 * same inputs.
 */
#include "core/charset.h"

#include <array>
#include <cstdint>

namespace tarvik::core {
namespace {

// 0x80..0x9F. The five bytes that Windows-1252 leaves undefined keep their
// Latin-1 code points so that every byte survives a round trip.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// Picks 1 to 4 bytes by the code point's range with no validity check; here it only gets values
// below 0x10000. Example: U+20AC gives E0|2 = E2, 80|(0x82&0x3F) = 82, 80|0x2C = AC.
void AppendUtf8(std::string& out, char32_t cp) {
    auto put = [&out](std::uint32_t v) { out.push_back(static_cast<char>(v)); };
    const auto v = static_cast<std::uint32_t>(cp);
    if (v < 0x80) {
        put(v);
    } else if (v < 0x800) {
        put(0xC0 | (v >> 6));
        put(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        put(0xE0 | (v >> 12));
        put(0x80 | ((v >> 6) & 0x3F));
        put(0x80 | (v & 0x3F));
    } else {
        put(0xF0 | (v >> 18));
        put(0x80 | ((v >> 12) & 0x3F));
        put(0x80 | ((v >> 6) & 0x3F));
        put(0x80 | (v & 0x3F));
    }
}

// The Windows-1252 byte of a code point, or -1.
int Cp1252ByteFor(char32_t cp) {
    // Only code points outside these ranges need the table; its linear search also maps the five
    // kept Latin-1 controls back, e.g. U+0081 to 0x81.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<int>(cp);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at `pos` strictly (no overlongs, no surrogates,
// nothing above U+10FFFF, no truncated sequences). On an invalid sequence
// returns kInvalid and skips the longest prefix that could have started a
// valid one, so each broken sequence counts as one unmappable character.
char32_t DecodeOne(std::string_view s, std::size_t& pos) {
    const auto byte = [&s](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t lead = byte(pos++);
    if (lead < 0x80) {
        return lead;
    }
    std::size_t extra = 0;
    // These bounds apply only to the first continuation byte: E0 needs at least A0 (no overlongs
    // below U+0800), ED stops at 9F (no surrogates), F0 needs 90 and F4 stops at 8F
    // (U+10000..U+10FFFF only).
    std::uint8_t lo = 0x80;
    std::uint8_t hi = 0xBF;
    char32_t cp = 0;
    // C0 and C1 are left out because they could only give overlong two-byte forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = lead & 0x0Fu;
        if (lead == 0xE0) {
            lo = 0xA0;
        } else if (lead == 0xED) {
            hi = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        cp = lead & 0x07u;
        if (lead == 0xF0) {
            lo = 0x90;
        } else if (lead == 0xF4) {
            hi = 0x8F;
        }
    } else {
        // A stray continuation byte or a lead of F5..FF consumes only itself.
        return kInvalid;
    }
    for (std::size_t k = 0; k < extra; ++k) {
        if (pos >= s.size()) {
            return kInvalid;
        }
        const std::uint8_t c = byte(pos);
        const std::uint8_t min = k == 0 ? lo : std::uint8_t{0x80};
        const std::uint8_t max = k == 0 ? hi : std::uint8_t{0xBF};
        // pos is not advanced past a bad continuation, so it is read again as a new lead: E2 82 41
        // gives one invalid character, then 'A'.
        if (c < min || c > max) {
            return kInvalid;
        }
        cp = (cp << 6) | (c & 0x3Fu);
        ++pos;
    }
    return cp;
}

}  // namespace

char32_t Cp1252ToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControls[byte - 0x80u];
    }
    return byte;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    // ASCII bytes take one UTF-8 byte and all others two or three, so this is an estimate and the
    // string may still grow.
    out.reserve(cp1252.size() + cp1252.size() / 2);
    for (char c : cp1252) {
        AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

bool Utf8ToCp1252(std::string_view utf8, Unmappable policy, std::string& out) {
    out.clear();
    out.reserve(utf8.size());
    bool allMapped = true;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = DecodeOne(utf8, pos);
        // Invalid sequences go to the policy just like characters outside Windows-1252.
        const int b = cp == kInvalid ? -1 : Cp1252ByteFor(cp);
        if (b >= 0) {
            out.push_back(static_cast<char>(b));
            continue;
        }
        allMapped = false;
        switch (policy) {
            case Unmappable::Fail:
                return false;
            case Unmappable::Question:
                out.push_back('?');
                break;
            case Unmappable::NumericRef:
                out += "&#";
                // A broken sequence has no code point of its own, so it is written as "&#65533;".
                out += std::to_string(static_cast<std::uint32_t>(cp == kInvalid ? 0xFFFD : cp));
                out += ';';
                break;
        }
    }
    // With Fail, any unmapped character has already returned false, so every path that reaches
    // this line yields true.
    return allMapped || policy != Unmappable::Fail;
}

std::string Utf8ToCp1252Lossy(std::string_view utf8) {
    std::string out;
    Utf8ToCp1252(utf8, Unmappable::Question, out);
    return out;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (DecodeOne(text, pos) == kInvalid) {
            return false;
        }
    }
    return true;
}

std::string PercentEncodeBytes(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Any other byte, including a space (%20) or 0xE9 (%E9), becomes three characters.
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                           c == '~' || c == '/';
        if (plain) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

}  // namespace tarvik::core
