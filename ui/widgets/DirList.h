// Dir1: the classic directory list. The ancestors of the current directory
// from the root down, each one step further in, the current one highlighted,
// then its subdirectories one step deeper. Activating an entry (double click
// or Enter) makes it current and raises changed(). The right button gives it
// the focus and asks for its menu.
//
// Directories are held by the file system's bytes (each entry keeps its path
// as a QByteArray under kPathRole): a directory whose name is not UTF-8 is
// shown with U+FFFD and still entered.
#pragma once

#include <filesystem>

#include <QString>

#include "ui/widgets/MenuList.h"

namespace tarvik::ui {

class DirList : public MenuList {
    Q_OBJECT

  public:
    static constexpr int kPathRole = Qt::UserRole;
    static constexpr int kLevelRole = Qt::UserRole + 1;

    explicit DirList(QWidget* parent = nullptr);

    // The current directory, absolute and clean ("/home/user/roms"), as
    // shown; fsPath() is the directory itself.
    QString path() const;
    const std::filesystem::path& fsPath() const { return path_; }

    // Makes `dir` current and raises changed() when it differs from the
    // current one. False, with nothing changed, when it is not a directory.
    bool setFsPath(const std::filesystem::path& dir);
    // The same for a directory named by text (typed or stored as text).
    bool setPath(const QString& dir);

    // Reads the directories again. A current directory that vanished gives way
    // to its nearest existing ancestor, without changed().
    void refresh();

  signals:
    void changed(const QString& path);

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void rebuild();

    std::filesystem::path path_;
};

}  // namespace tarvik::ui
