// CRC-32 (the one of zip, PNG and the BPS and UPS patch formats).
#pragma once

#include <cstdint>

#include "core/header.h"

namespace tarvik::core {

// The CRC-32 of `data`; pass a previous result as `crc` to continue it over
// the next piece.
std::uint32_t Crc32(ByteSpan data, std::uint32_t crc = 0);

}  // namespace tarvik::core
