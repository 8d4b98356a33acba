// The one value the program keeps between runs. Every key lives in the table
// in Settings.cpp, so the group and key names are spelled in one place.
#pragma once

#include <QString>

namespace tarvik::ui {

class Settings {
  public:
    enum class Key {
        DefaultDir,  // the default ROM directory, with a trailing separator, or empty
    };

    // Reads the value; an absent key reads as its default (the empty text).
    QString read(Key key) const;
    void write(Key key, const QString& value);

    // Convenience for the default ROM directory.
    QString defaultDir() const { return read(Key::DefaultDir); }
    void setDefaultDir(const QString& dir) { write(Key::DefaultDir, dir); }
};

}  // namespace tarvik::ui
