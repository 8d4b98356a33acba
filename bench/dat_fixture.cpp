/*
 * Generates DAT text for the DAT benchmarks, as Logiqx XML or clrmamepro text. MakeDat writes the
 * format's header with the given name, appends one game per index from MakeEntry, and closes the
 * datafile element for XML only. Indices below the number of named images use those images' names,
 * sizes and digests; every later index gets a made-up name and hex digests derived from the index
 * and a salt.
 */
#include "dat_fixture.h"

#include <cstdio>

#include "dat/digest.h"

namespace tarvik::bench {

namespace {

// One game's name, rom name, size and hashes: those of an image given, or
// made up from its number.
struct Entry {
    std::string name;
    std::string romName;
    // 1048576 bytes (1 MiB) is the size every made-up entry reports; named entries replace it with
    // the hashed size.
    std::uint64_t size = 1048576;
    std::string crc, md5, sha1;
};

Entry MakeEntry(std::size_t i, const std::vector<NamedImage>& named, std::uint32_t salt) {
    Entry e;
    char hex[48];
    // With two named images, games 0 and 1 carry real digests and games 2 onward are made up.
    if (i < named.size()) {
        const auto d = *dat::HashBytes(named[i].bytes, dat::kAllDigests);
        e.name = e.romName = named[i].name;
        e.size = d.size;
        e.crc = dat::Crc32Text(d.crc32);
        e.md5 = dat::HexText(d.md5);
        e.sha1 = dat::HexText(d.sha1);
        return e;
    }
    e.name = "Game Number " + std::to_string(i) + " (World) (Rev 1)";
    e.romName = e.name + ".gb";
    // The salt fills the high 32 bits, so the same index under different salts gives different
    // digests: salt 1 and i = 5 give k = 2^32 + 5.
    const std::size_t k = i + (static_cast<std::size_t>(salt) << 32);
    std::snprintf(hex, sizeof hex, "%08zx", (k * 2654435761u) & 0xFFFFFFFFu);
    e.crc = hex;
    // The product wraps to 64 bits, at most 16 hex digits, so zero padding fills the remaining 16
    // of the MD5's 32 digits and the remaining 24 of the SHA-1's 40; the 48-byte buffer holds 40
    // digits and the terminator.
    std::snprintf(hex, sizeof hex, "%032zx", k * 11400714819323198485u);
    e.md5 = hex;
    std::snprintf(hex, sizeof hex, "%040zx", k * 14029467366897019727u);
    e.sha1 = hex;
    return e;
}

}  // namespace

std::string MakeDat(std::size_t games, const std::vector<NamedImage>& named, DatText format,
                    const std::string& headerName, std::uint32_t salt) {
    std::string text;
    if (format == DatText::Xml) {
        text =
            "<?xml version=\"1.0\"?>\n"
            "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
            "\"http://www.logiqx.com/Dats/datafile.dtd\">\n"
            "<datafile>\n\t<header>\n\t\t<name>" +
            headerName + "</name>\n\t</header>\n";
    } else {
        text = "clrmamepro (\n\tname \"" + headerName + "\"\n\tdescription \"" + headerName +
               "\"\n\tversion 20240101-000000\n)\n\n";
    }
    // About 330 bytes per game avoids repeated growth; it sets no upper bound.
    text.reserve(games * 330);
    for (std::size_t i = 0; i < games; ++i) {
        const Entry e = MakeEntry(i, named, salt);
        const std::string size = std::to_string(e.size);
        if (format == DatText::Xml) {
            text += "\t<game name=\"" + e.name + "\">\n\t\t<description>" + e.name +
                    "</description>\n\t\t<rom name=\"" + e.romName + "\" size=\"" + size +
                    "\" crc=\"" + e.crc + "\" md5=\"" + e.md5 + "\" sha1=\"" + e.sha1 +
                    "\" status=\"verified\"/>\n\t</game>\n";
        } else {
            text += "game (\n\tname \"" + e.name + "\"\n\tdescription \"" + e.name +
                    "\"\n\trom ( name \"" + e.romName + "\" size " + size + " crc " + e.crc +
                    " md5 " + e.md5 + " sha1 " + e.sha1 + " flags verified )\n)\n\n";
        }
    }
    // clrmamepro text has no closing element, so only XML gets one.
    if (format == DatText::Xml) {
        text += "</datafile>\n";
    }
    return text;
}

}  // namespace tarvik::bench
