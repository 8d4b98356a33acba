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

#include "core/charset.h"

namespace tarvik::cli {

// Sets "path" to the path as shown and, where the path is not UTF-8,
// "pathBytes" to its bytes.
inline void PutPath(nlohmann::ordered_json& object, const std::string& shown) {
    object["path"] = shown;
    if (!core::IsUtf8(shown)) {
        object["pathBytes"] = core::PercentEncodeBytes(shown);
    }
}

}  // namespace tarvik::cli
