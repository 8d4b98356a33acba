// The state the program's windows share, in one object that each window is
// given (style: shared state in one object, windows as its views). Members
// keep the names the windows' own code has always used for them; their types
// say what they hold.
//
// The selected file: the main window's file list selects an entry and says
// so with select(); any window reads the file and its header with selected(),
// from the file itself at that moment, never from what a panel shows. A
// window that changed the file calls markPanelStale(); the main window
// answers by decoding the file again.
//
// Names and paths are the file system's bytes, which need not be UTF-8: a
// file is always addressed by the bytes its directory gave, and its text is
// only shown (bytes that are not UTF-8 show as U+FFFD, a text that cannot
// find the file again).
//
// ActiveTool is read here and changed only through Commands, which also
// switches the commands it governs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "catalogue/listing.h"
#include "core/header.h"
#include "core/result.h"

namespace tarvik::ui {

// Which tool window holds the main window.
enum class Tool : std::uint8_t {
    None = 0,       // none: the main window is free
    AddRemove = 1,  // the copier header window is open
    Ips = 2,        // the IPS selector is open
    About = 3,      // the About window handed an address to the desktop and waits behind it
};

// The file selected in the file list, as it is on disk at the moment it was read.
struct SelectedFile {
    std::string entry;             // the file list's entry: a bare name in romDir(), its bytes
    QString name;                  // the entry as the windows show it
    QString path;                  // RomDirPath() followed by the entry, as shown
    std::filesystem::path fsPath;  // romDir() followed by the entry: the file itself
    core::CartridgeInfo info;      // the header decoded from the file
};

class Commands;

class Session : public QObject {
    Q_OBJECT

  public:
    explicit Session(QObject* parent = nullptr);

    // The directory of the last scan, with a trailing separator; empty
    // before the first scan. Tools address the selected file inside it, by
    // romDir(); RomDirPath() is the same as the windows show it.
    const QString& RomDirPath() const { return romDirPath_; }
    const std::filesystem::path& romDir() const { return romDir_; }
    // The scan's directory (the separator is added here).
    void setRomDir(const std::filesystem::path& dir);
    // True while a directory change must not start a scan (the program's
    // own drive and directory changes, and after a right press on the
    // directory list until the drive list gets the focus).
    bool DirChangeGuard = false;
    // True while the "Show Only ROMs" filter is off.
    bool CheckFixOn = false;
    // The listing's choices, carried from the link settings to the listing:
    // the HTML format, the base link of the entries (empty: no links) and
    // the HTML page to open when it is written.
    bool HtmlSet = false;
    QString HtmlLink;
    QString HtmlListLaunch;
    // The key checked in the Sort menu.
    catalogue::SortKey SortMethod = catalogue::SortKey::FileName;

    // Which tool window holds the main window; changed through Commands.
    Tool ActiveTool() const { return activeTool_; }

    // True while a listing is being written: nothing starts another.
    bool listingRunning() const { return listingRunning_; }
    void setListingRunning(bool running) {
        listingRunning_ = running;
        emit listingRunningChanged(running);
    }

    // The selection: the file list's entry as the bytes of its name (empty
    // when nothing is selected).
    void select(const std::string& entry);
    const std::string& selectedEntry() const { return selectedEntry_; }
    // The entry as the windows show it.
    const QString& selectedName() const { return selectedName_; }
    bool hasSelection() const { return !selectedEntry_.empty(); }
    // RomDirPath() followed by the entry, as shown; empty when nothing is selected.
    QString selectedPath() const;
    // romDir() followed by the entry: the path tools act on.
    std::filesystem::path selectedFsPath() const;

    // The selected file and its header, read from the file now. With nothing
    // selected, or a file that cannot be opened or read, the core's error
    // (nothing selected reads as OpenFailed, as opening the directory would).
    core::Result<SelectedFile> selected() const;

    // A window changed the selected file: the panel no longer shows it.
    void markPanelStale() { emit panelStale(); }

    // A window renamed files of the folder: the main window reads the folder
    // again and selects `entry` (its bytes) when it is listed, else the
    // first entry, as a refresh does.
    void refreshFolder(const std::string& entry) {
        emit folderRefreshRequested(QByteArray::fromStdString(entry));
    }
    // A window asks to see file `entry` of folder `dir` in the main window:
    // the main window goes to the folder when it shows another, selects the
    // entry and shows it in the panel.
    void showFile(const std::filesystem::path& dir, const std::string& entry) {
        emit fileShowRequested(QByteArray::fromStdString(dir.string()),
                               QByteArray::fromStdString(entry));
    }

  signals:
    // select() named another entry (or none).
    void selectionChanged();
    // The selected file changed on disk; the main window decodes it again.
    void panelStale();
    void activeToolChanged(Tool tool);
    // refreshFolder() and showFile(): the bytes of the entry (and folder).
    void folderRefreshRequested(const QByteArray& entry);
    void fileShowRequested(const QByteArray& dir, const QByteArray& entry);
    void listingRunningChanged(bool running);

  private:
    friend class Commands;
    Tool activeTool_ = Tool::None;
    bool listingRunning_ = false;
    std::filesystem::path romDir_;
    QString romDirPath_;
    std::string selectedEntry_;
    QString selectedName_;
};

// A path of the windows' text (typed, or stored as text) as the core takes
// it. Never for a name a directory gave: its text may not lead back to it.
std::filesystem::path FsPath(const QString& path);
// A path or name from the file system as the windows show it.
QString FromFsPath(const std::filesystem::path& path);
// The bytes of a path or name for a Qt container (an item's data), and back.
QByteArray PathBytes(const std::filesystem::path& path);
std::filesystem::path PathFromBytes(const QByteArray& bytes);

}  // namespace tarvik::ui
