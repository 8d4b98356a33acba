// Tarvik: the main window. Drive, directory and file lists, the cartridge
// information panel and the command buttons. It shares the windows' state
// through Session (the directory of the last scan, the selection, the
// filter) and switches its commands through Commands; the other windows
// are created on first use through Commands and hidden between uses.
//
// Files dropped on it from the desktop: a folder is gone to as a directory
// change goes; an image (a file the file list would show under the current
// "Show Only ROMs" setting) is selected in its folder; a patch the patch
// selector would list opens the selector at it while an image is selected.
// Of several files the first that fits is taken; the drag cursor refuses a
// drop with none, and every drop while a tool holds the window.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QHash>
#include <QString>
#include <QStringList>

#include "ui/Commands.h"
#include "ui/Session.h"
#include "ui/dialogs/FitLabel.h"
#include "ui/dialogs/FramelessWindow.h"
#include "ui/main/StartupOptions.h"
#include "ui/widgets/DriveList.h"
#include "ui/widgets/FileList.h"

class QLabel;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;

namespace tarvik::ui {

class DirList;
class DriveList;
class DropMenus;
class Greetings;
class PictureButton;

class Tarvik : public FramelessWindow {
    Q_OBJECT

  public:
    // `arguments` are the program's arguments after its name.
    Tarvik(Session& session, Commands& commands, const QStringList& arguments,
           QWidget* parent = nullptr);
    ~Tarvik() override;
    Tarvik(const Tarvik&) = delete;
    Tarvik& operator=(const Tarvik&) = delete;

    // The start-up: options, showing the window, moving to the stored default
    // directory (or staying where the program started) and the first scan.
    void StartUp();

    // Empties the panel's value lines.
    void Clear_All();

    // The file list: scan the directory of Dir1; re-read everything, scan and
    // select the first entry.
    void Log_Files();
    void refreshlist();

    // The panel update for List1's selected entry (what a click on it runs,
    // and the answer to Session::panelStale()).
    void List1_Click();

    // One whole listing of the file list, in the format Session::HtmlSet
    // chooses: the status window while the files are read, the file written
    // through the catalogue, the closing question, and the file opened
    // through the desktop on Yes. Does nothing while a listing runs.
    void ListGen();
    bool listingRunning() const { return session_.listingRunning(); }
    // Where listings go: the program's folder when it takes files, else the
    // per-user data folder. Empty texts give the program's own folders.
    void setListingPlaces(const QString& programDir, const QString& userDataDir);

    const StartupOptions& options() const { return options_; }
    DropMenus& dropMenus() { return *dropMenus_; }
    // The greetings window, once the start-up option has shown it; else null.
    Greetings* greetingsWindow() const { return greetings_.get(); }

    // The directory the program started in (File1's path).
    const QString& startDir() const { return startDir_; }

    // Controls, named as their object names.
    DriveList* Drive1 = nullptr;
    DirList* Dir1 = nullptr;
    FileList* List1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QListWidget* File1 = nullptr;
    PictureButton* Command1 = nullptr;
    PictureButton* Command2 = nullptr;
    PictureButton* Command3 = nullptr;
    PictureButton* Command4 = nullptr;
    PictureButton* Command5 = nullptr;
    PictureButton* Command6 = nullptr;
    PictureButton* Command7 = nullptr;
    PictureButton* Command8 = nullptr;
    PictureButton* Command9 = nullptr;
    QWidget* Image1 = nullptr;
    QLineEdit* TextName = nullptr;
    PictureButton* NameOk = nullptr;
    PictureButton* NameCancel = nullptr;
    // Label1 .. Label27.
    FitLabel* Label(int number) const { return labels_.at(static_cast<std::size_t>(number - 1)); }

  protected:
    // Closing the main window by any way ends the program at once.
    void cancelAction() override;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The window switched on or off as a whole (a tool holding it, a message
    // waiting): its file list takes clicks or no longer does.
    void changeEvent(QEvent* event) override;

  private:
    void buildControls();
    void buildPanel();
    void connectControls();

    void Drive1_Change();
    void Dir1_Change();
    void Dir1_RightPress(const QPoint& globalPos);
    void mnudefaultdir_Click();
    void mnugotodefaultdir_Click();
    void mnutrueroms_Click(bool checked);

    // The listing commands (ListGen.cpp).
    void mnusorttext_Click();
    void mnusorthtml_Click();
    void setListingRunning(bool running);
    // Hands the HTML listing named by HtmlListLaunch to the desktop.
    void launchhtmllist();

    // The file list's menu and its commands (FileCommands.cpp).
    void List1_RightPress(const QPoint& globalPos);
    void mnurefresh_Click();
    void mnudelete_Click();
    void menurename_Click();
    // What another window asks of the file list (Session::refreshFolder and
    // showFile), by the bytes of the folder and the entry.
    void refreshSelecting(const QByteArray& entry);
    void showFileOf(const QByteArray& dir, const QByteArray& entry);
    // Selects the entry named by these bytes and shows it in the panel;
    // false when the list does not hold it.
    bool selectEntry(const std::string& entry);
    // Dir1's path as shown, with its trailing separator.
    QString folderShown() const;

    // Selects the volume that holds `dir` in Drive1 (raising its change when
    // the volume differs). False when that volume cannot be used.
    bool setDriveFor(const std::filesystem::path& dir);
    // Start-up's and "Go to Default Directory"'s move to the stored default, then the scan.
    void goToDefaultDir();
    // The scan's closing steps (after showing the list again); `hadFocus` is
    // the control that had the focus when the scan began.
    void finishScan(const std::filesystem::path& dir, QWidget* hadFocus);
    // What a refresh does after its scan: select the first entry and show it,
    // or, with an empty list, empty the panel and switch the commands off.
    void showFirstEntry();
    void fillFile1();

    // What a drop of `dropped` would do here: the first of its files that fits,
    // and how; none when nothing fits or the window takes no drop now (a
    // tool holds it, a scan, listing or rename runs).
    struct DropFit {
        enum class Kind { Folder, Image, Patch };
        Kind kind = Kind::Folder;
        std::filesystem::path path;  // by the file system's bytes
    };
    std::optional<DropFit> dropFit(const QMimeData* dropped) const;
    bool takesDrops() const;
    void takeDrop(const DropFit& fit);
    // A directory change to `dir` from outside the directory list: the drive
    // list follows, the folder is scanned and its first entry selected. When
    // `dir` cannot be entered the lists stay where they were (scanned again);
    // false then.
    bool goToFolder(const std::filesystem::path& dir);
    // Moves the drive and directory lists to `dir` without scanning (the
    // caller scans once at the end); when that fails they go back to where
    // they were. Whether they stand in `dir`.
    bool moveListsTo(const std::filesystem::path& dir);

    Session& session_;
    Commands& commands_;
    StartupOptions options_;
    std::unique_ptr<DropMenus> dropMenus_;
    std::unique_ptr<Greetings> greetings_;
    std::array<FitLabel*, 27> labels_{};
    QString startDir_;
    VolumeDirs volumeDirs_;  // the directory last shown per volume
    QString listingProgramDir_;
    QString listingUserDataDir_;
    std::optional<DropFit> dragged_;  // what the drag over the window would drop
};

}  // namespace tarvik::ui
