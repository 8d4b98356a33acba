// The values the program keeps between runs. Every key lives in the table in
// Settings.cpp, so the group and key names are spelled in one place. Paths
// are kept so that their bytes come back: a path that is UTF-8 as its text,
// one that is not as its bytes, which its text would not lead back to.
#pragma once

#include <filesystem>
#include <vector>

#include <QString>
#include <QVariant>

namespace tarvik::ui {

class Settings {
  public:
    enum class Key {
        DefaultDir,    // the default ROM directory, with a trailing separator, or empty
        DatCheckDats,  // the DATs the DAT check window checks against, a list of paths
    };

    // Reads the value; an absent key reads as its default (the empty text).
    QString read(Key key) const;
    void write(Key key, const QString& value);

    // Convenience for the default ROM directory.
    QString defaultDir() const { return read(Key::DefaultDir); }
    void setDefaultDir(const QString& dir) { write(Key::DefaultDir, dir); }
    // The same by the directory's bytes (empty: none).
    std::filesystem::path defaultDirPath() const;
    void setDefaultDirPath(const std::filesystem::path& dir);

    // The DATs chosen last in the DAT check window, in the order chosen
    // (none: never chosen).
    std::vector<std::filesystem::path> datCheckDats() const;
    void setDatCheckDats(const std::vector<std::filesystem::path>& dats);

  private:
    QVariant value(Key key) const;
    void setValue(Key key, const QVariant& value);
};

}  // namespace tarvik::ui
