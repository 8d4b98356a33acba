// clrmamepro DATs of any shape: the reader never reads out of bounds or runs
// away, what it keeps obeys the rules every DAT's games obey, and the kept
// games written as XML read back to the same games.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "dat/clrmamepro.h"
#include "dat/datafile.h"
#include "dat_rules.h"

namespace {

using tarvik::dat::Datafile;
using tarvik::fuzz::Check;
using tarvik::fuzz::CheckRules;
using tarvik::fuzz::SameGames;

// Text that XML holds as it is: UTF-8 without the control characters it
// refuses (other text is written with U+FFFD in its place).
bool XmlHoldsAsIs(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                return false;
            }
            ++i;
            continue;
        }
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (length == 0 || c > 0xF4 || i + length > text.size()) {
            return false;
        }
        std::uint32_t point = c & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return false;
            }
            point = (point << 6) | (next & 0x3Fu);
        }
        const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF) ||
            point == 0xFFFE || point == 0xFFFF) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader itself, whatever the first bytes look like.
    {
        tarvik::dat::MemorySource source(std::span<const std::uint8_t>(data, size));
        Datafile dat;
        if (tarvik::dat::LoadClrMamePro(source, dat, nullptr, false).ok()) {
            CheckRules(dat);
        }
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto dat = tarvik::dat::ParseDatText(text, "fuzz.dat");
    if (!dat || dat->format != tarvik::dat::DatFormat::ClrMamePro) {
        return 0;
    }
    CheckRules(*dat);

    static const std::string path = [] {
        std::atexit([] {
            std::remove(("/tmp/fuzz_clrmamepro_" + std::to_string(::getpid()) + ".dat").c_str());
        });
        return "/tmp/fuzz_clrmamepro_" + std::to_string(::getpid()) + ".dat";
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    dat->location = tarvik::dat::DatLocation{path, {}};
    std::vector<std::uint32_t> all(dat->games.size());
    for (std::uint32_t g = 0; g < all.size(); ++g) {
        all[g] = g;
    }
    auto written = tarvik::dat::WriteGamesAsXml(*dat, all);
    Check(written.ok());
    auto back = tarvik::dat::ParseDatText(*written, "written.dat");
    Check(back.ok() && SameGames(*dat, *back, [](const std::string& x, const std::string& y) {
              return x == y || !XmlHoldsAsIs(x);
          }));
    return 0;
}
