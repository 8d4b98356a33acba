// Publisher names by licensee code.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvik::core {

// The publisher of a licensee code: the table entry for 1..255, the empty text
// for 0, negative codes and codes above 255.
std::string_view LicenseeName(std::int32_t code);

}  // namespace tarvik::core
