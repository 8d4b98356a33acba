/*
 * Turns the program's arguments into start-up options by comparing their joined, lower-cased text
 * with four accepted spellings as a whole.
 */
#include "ui/main/StartupOptions.h"

namespace tarvik::ui {

StartupOptions StartupOptions::Parse(const QStringList& arguments) {
    // Any extra argument makes no spelling match and leaves both options off. For example, "-V0EZ"
    // lower-cases to "-v0ez" and matches.
    const QString text = arguments.join(QLatin1Char(' ')).toLower();
    StartupOptions options;
    if (text == QLatin1String("-v0ez")) {
        options.greetings = true;
    } else if (text == QLatin1String("-showromtype")) {
        options.showRomType = true;
    } else if (text == QLatin1String("-v0ez -showromtype") ||
               text == QLatin1String("-showromtype -v0ez")) {
        options.greetings = true;
        options.showRomType = true;
    }
    return options;
}

}  // namespace tarvik::ui
