// Builds IPS patches for tests: records and whole patches.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "support/rom_builder.h"

namespace tarvik::test {

// A data record: `data` written at `offset`.
Bytes IpsData(std::uint32_t offset, const Bytes& data);
// A run record: `value` written `length` times at `offset`.
Bytes IpsRun(std::uint32_t offset, std::uint16_t length, std::uint8_t value);
// "PATCH", the records in order, "EOF".
Bytes IpsPatch(std::initializer_list<Bytes> records);

}  // namespace tarvik::test
