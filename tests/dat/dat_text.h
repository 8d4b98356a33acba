// Small DATs written in tests, the same games in either format: each game on
// a line of its own, and the first game on line 4 in both, so that the
// warnings of the two readers name the same lines.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tarvik::dat::sample {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct TestGame {
    std::string name;
    std::vector<Fields> roms;  // each rom's keys and values, in the order written
};

inline std::string AsXml(const std::string& datName, const std::vector<TestGame>& games) {
    std::string xml =
        "<?xml version=\"1.0\"?>\n<datafile>\n<header><name>" + datName + "</name></header>\n";
    for (const auto& game : games) {
        xml += "<game name=\"" + game.name + "\">";
        for (const auto& rom : game.roms) {
            xml += "<rom";
            for (const auto& [key, value] : rom) {
                xml += " " + key + "=\"" + value + "\"";
            }
            xml += "/>";
        }
        xml += "</game>\n";
    }
    return xml + "</datafile>\n";
}

inline std::string AsClrMamePro(const std::string& datName, const std::vector<TestGame>& games) {
    std::string text = "clrmamepro (\n\tname \"" + datName + "\"\n)\n";
    for (const auto& game : games) {
        text += "game ( name \"" + game.name + "\"";
        for (const auto& rom : game.roms) {
            text += " rom (";
            for (const auto& [key, value] : rom) {
                text += " " + key + " \"" + value + "\"";
            }
            text += " )";
        }
        text += " )\n";
    }
    return text;
}

}  // namespace tarvik::dat::sample
