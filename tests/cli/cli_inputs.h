// Inputs of the command-line tests: small edits of images, and IPS patches
// built record by record.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "support/rom_builder.h"

namespace tarvik::test {

// at() throws std::out_of_range past the end, so an offset beyond the image fails the test instead
// of writing outside it.
inline Bytes Set(Bytes bytes, std::size_t at, std::initializer_list<std::uint8_t> values) {
    for (const auto value : values) {
        bytes.at(at++) = value;
    }
    return bytes;
}

inline Bytes Filled(std::size_t count, std::uint8_t value) {
    return Bytes(count, value);
}

inline Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The name field as the name editor writes it: the characters, then zeros.
inline Bytes WithName(Bytes bytes, std::size_t at, const std::string& name, std::size_t field) {
    // A name longer than the field is cut to `field` bytes; a shorter one is padded with zeros up
    // to it.
    for (std::size_t i = 0; i < field; ++i) {
        bytes.at(at + i) = i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0;
    }
    return bytes;
}

inline Bytes Fixed(Bytes bytes, std::size_t copierOffset = 0) {
    FixChecksums(bytes, copierOffset);
    return bytes;
}

inline Bytes CopierHeader(std::uint8_t first) {
    Bytes header(512, 0);
    header[0] = first;
    return header;
}

inline Bytes ZeroLogo(Bytes bytes, std::size_t at) {
    // Zeroes 48 bytes starting at `at`.
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), 48, std::uint8_t{0});
    return bytes;
}

// Patch bytes: "PATCH", records, "EOF", then whatever follows.
class Patch {
  public:
    // Every patch starts with the five header letters.
    Patch() : bytes_{'P', 'A', 'T', 'C', 'H'} {}
    // A data record: a 3-byte big-endian offset, a 2-byte length, then the bytes. For example,
    // Data(0x200, {1, 2, 3}) appends 00 02 00, then 00 03, then 01 02 03.
    Patch& Data(std::uint32_t offset, std::initializer_list<std::uint8_t> data) {
        Offset(offset);
        Word(static_cast<std::uint16_t>(data.size()));
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        return *this;
    }
    // A run record: a length field of 0 marks it, followed by a 2-byte count and the single byte
    // to repeat.
    Patch& Run(std::uint32_t offset, std::uint16_t length, std::uint8_t value) {
        Offset(offset);
        Word(0);
        Word(length);
        bytes_.push_back(value);
        return *this;
    }
    Patch& Raw(std::initializer_list<std::uint8_t> raw) {
        bytes_.insert(bytes_.end(), raw.begin(), raw.end());
        return *this;
    }
    Patch& Eof() { return Raw({'E', 'O', 'F'}); }
    Bytes bytes() const { return bytes_; }

  private:
    // Only the low 24 bits of the offset are written.
    void Offset(std::uint32_t offset) {
        bytes_.push_back(static_cast<std::uint8_t>(offset >> 16));
        bytes_.push_back(static_cast<std::uint8_t>(offset >> 8));
        bytes_.push_back(static_cast<std::uint8_t>(offset));
    }
    void Word(std::uint16_t word) {
        bytes_.push_back(static_cast<std::uint8_t>(word >> 8));
        bytes_.push_back(static_cast<std::uint8_t>(word));
    }
    Bytes bytes_;
};

}  // namespace tarvik::test
