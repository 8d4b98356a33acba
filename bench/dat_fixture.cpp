#include "dat_fixture.h"

#include <cstdio>

#include "dat/digest.h"

namespace tarvik::bench {

std::string MakeDat(std::size_t games, const std::vector<NamedImage>& named) {
    std::string xml =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
        "\"http://www.logiqx.com/Dats/datafile.dtd\">\n"
        "<datafile>\n\t<header>\n\t\t<name>Benchmark</name>\n\t</header>\n";
    xml.reserve(games * 330);
    char hashes[200];
    for (std::size_t i = 0; i < games; ++i) {
        std::string name;
        std::uint64_t size = 1048576;
        if (i < named.size()) {
            const auto d = *dat::HashBytes(named[i].bytes, dat::kAllDigests);
            name = named[i].name;
            size = d.size;
            std::snprintf(hashes, sizeof hashes, "crc=\"%s\" md5=\"%s\" sha1=\"%s\"",
                          dat::Crc32Text(d.crc32).c_str(), dat::HexText(d.md5).c_str(),
                          dat::HexText(d.sha1).c_str());
        } else {
            name = "Game Number " + std::to_string(i) + " (World) (Rev 1)";
            std::snprintf(hashes, sizeof hashes, "crc=\"%08zx\" md5=\"%032zx\" sha1=\"%040zx\"",
                          (i * 2654435761u) & 0xFFFFFFFFu, i * 11400714819323198485u,
                          i * 14029467366897019727u);
        }
        xml += "\t<game name=\"" + name + "\">\n\t\t<description>" + name +
               "</description>\n\t\t<rom name=\"" + name + (i < named.size() ? "" : ".gb") +
               "\" size=\"" + std::to_string(size) + "\" " + hashes +
               " status=\"verified\"/>\n\t</game>\n";
    }
    return xml + "</datafile>\n";
}

}  // namespace tarvik::bench
