// A path in the commands' JSON output. JSON text is Unicode, while a path is
// the file system's bytes and need not be UTF-8: "path" holds it as text
// (bytes that are not UTF-8 replaced by U+FFFD, which no longer name the
// file), and where that loses something "pathBytes" follows with the bytes
// themselves, percent-encoded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tarvik::cli {

// True for well-formed UTF-8: no overlong forms, no surrogates, nothing
// past U+10FFFF.
inline bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;  // the range of the second byte
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (text.size() - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            const unsigned char from = k == 1 ? low : 0x80;
            const unsigned char to = k == 1 ? high : 0xBF;
            if (next < from || next > to) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// Every byte but A-Z, a-z, 0-9, "-", ".", "_", "~" and "/" as %XX (upper-case
// hexadecimal), so that any URL decoder gives the bytes back.
inline std::string PercentEncodedBytes(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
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

// Sets "path" to the path as shown and, where the path is not UTF-8,
// "pathBytes" to its bytes.
inline void PutPath(nlohmann::ordered_json& object, const std::string& shown) {
    object["path"] = shown;
    if (!IsUtf8(shown)) {
        object["pathBytes"] = PercentEncodedBytes(shown);
    }
}

}  // namespace tarvik::cli
