// DATs as collectors keep them: single files, zip archives holding one DAT
// or a whole pack of them (one per system, as groups publish them daily), and
// folders of DATs; and, among a pack's or a folder's DATs, the choice of the
// Game Boy ones. What the command line and the windows load a set of DATs by.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dat/datafile.h"
#include "dat/problem.h"

namespace tarvik::dat {

enum class SystemChoice {
    Auto,          // DATs of the Game Boy and the Game Boy Color
    GameBoy,       // DATs of the Game Boy alone
    GameBoyColor,  // DATs of the Game Boy Color alone
    All,           // every DAT
};
// "auto", "gb", "gbc" or "all".
std::optional<SystemChoice> ParseSystemChoice(std::string_view word);
std::string_view SystemChoiceName(SystemChoice choice);
// Whether the choice takes a DAT of this header name. A Game Boy DAT's name
// holds "Game Boy" but not "Advance"; a Game Boy Color one's "Game Boy Color"
// (case aside).
bool SystemTakes(SystemChoice choice, std::string_view datName);

// Something to tell about a DAT, an archive or a folder.
struct DatMessage {
    enum class Kind {
        Warning,  // an entry of a DAT skipped
        Notice,   // what was chosen or passed over, and why
        Error,    // the set cannot be used
    };
    Kind kind = Kind::Error;
    std::string source;  // as messages name it: the path, or "ARCHIVE/MEMBER"
    Problem problem;
};

struct DatLoadOptions {
    SystemChoice system = SystemChoice::Auto;
    bool recursive = false;  // a folder stands for its whole tree
};

struct LoadedDats {
    std::vector<Datafile> dats;        // those used, in the order given
    std::vector<DatMessage> messages;  // in the order found
    // The files read for DATs (the DATs, the archives holding them): never
    // files of a collection.
    std::vector<std::filesystem::path> files;
    // Neither an error among the messages nor nothing to use.
    bool ok() const;
};

// Loads the DATs that the paths stand for:
// - a file is a DAT (either format);
// - a zip archive gives its members named ".dat" or ".xml" (or its only
//   member, when it has no such one);
// - a folder gives its ".dat" and ".xml" files and the DAT members of its zip
//   archives, in path order (with `recursive`, through its whole tree; hidden
//   files and folders and links to folders are left out).
// A path that gives one DAT is always used. Of a path that gives several,
// only those the system choice takes are (only their headers are read for
// the choice); the choice is told once per path as a notice, and a path where
// it takes none is an error that names the DATs it found.
LoadedDats LoadDats(const std::vector<std::filesystem::path>& paths,
                    const DatLoadOptions& options = {});

}  // namespace tarvik::dat
