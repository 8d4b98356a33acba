/*
 * Computes CRC-32 by handing the running value to libdeflate_crc32.
 */
#include "core/crc32.h"

#include <libdeflate.h>

namespace tarvik::core {

std::uint32_t Crc32(ByteSpan data, std::uint32_t crc) {
    return libdeflate_crc32(crc, data.data(), data.size());
}

}  // namespace tarvik::core
