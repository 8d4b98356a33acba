// The start-up options of the windowed program.
#pragma once

#include <QStringList>

namespace tarvik::ui {

struct StartupOptions {
    bool greetings = false;    // "-v0ez": show the greetings window first
    bool showRomType = false;  // "-showromtype": offer sorting and printing by cartridge type

    // The arguments after the program's name, joined by single spaces, are
    // lower-cased and compared as a whole: only "-v0ez", "-showromtype" and
    // the two together (one space, either order) have an effect.
    static StartupOptions Parse(const QStringList& arguments);
};

}  // namespace tarvik::ui
