/*
 * Encodes IPS records as big-endian fields, which IpsPatch joins between the "PATCH" and "EOF"
 * markers.
 */
#include "support/ips_builder.h"

namespace tarvik::test {
namespace {

// Three bytes, high byte first; bits above the 24th are dropped, so 0x123456 gives 12 34 56.
void PutOffset(Bytes& out, std::uint32_t offset) {
    out.push_back(static_cast<std::uint8_t>(offset >> 16));
    out.push_back(static_cast<std::uint8_t>(offset >> 8));
    out.push_back(static_cast<std::uint8_t>(offset));
}

// Two bytes, high byte first; a value above 0xFFFF keeps only its low 16 bits.
void Put16(Bytes& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace

Bytes IpsData(std::uint32_t offset, const Bytes& data) {
    Bytes out;
    PutOffset(out, offset);
    Put16(out, data.size());
    for (std::uint8_t b : data) {  // not insert(): GCC 12 -O3 warns falsely on it
        out.push_back(b);
    }
    return out;
}

Bytes IpsRun(std::uint32_t offset, std::uint16_t length, std::uint8_t value) {
    Bytes out;
    PutOffset(out, offset);
    // A zero size marks a run record, which is followed by the run's length and its single fill
    // byte.
    Put16(out, 0);
    Put16(out, length);
    out.push_back(value);
    return out;
}

Bytes IpsPatch(std::initializer_list<Bytes> records) {
    Bytes out = {'P', 'A', 'T', 'C', 'H'};
    for (const Bytes& record : records) {
        for (std::uint8_t b : record) {
            out.push_back(b);
        }
    }
    for (const char c : {'E', 'O', 'F'}) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    return out;
}

}  // namespace tarvik::test
