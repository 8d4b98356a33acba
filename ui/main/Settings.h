// The one value the program keeps between runs. Every key lives in the table
// in Settings.cpp, so the group and key names are spelled in one place.
#pragma once

#include <filesystem>

#include <QString>
#include <QVariant>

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
    // The same by the directory's bytes (empty: none). A path that is UTF-8
    // is stored as its text, as before; one that is not, as its bytes, which
    // its text would not lead back to.
    std::filesystem::path defaultDirPath() const;
    void setDefaultDirPath(const std::filesystem::path& dir);

  private:
    QVariant value(Key key) const;
    void setValue(Key key, const QVariant& value);
};

}  // namespace tarvik::ui
