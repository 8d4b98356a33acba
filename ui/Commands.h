// The command state in one place that every window calls: which of the main
// window's controls are usable (Buttons_On, TarvikOn), every window's enabled
// state while a message waits (EnableAll, with the registry of the windows),
// and which tool window holds the main window (ActiveTool, kept in Session).
// It also keeps the windows that every window may need: the message windows
// Warning and Error, the status window, and the program's other windows,
// each created on first use and hidden, never destroyed, between uses.
//
// A tool window, say CheckS, is opened from the main window with
//     commands.window<CheckS>().start();
// which creates it the first time with (Session&, Commands&). Inside it:
//     commands().TarvikOn(false);                     // it holds the main window
//     commands().setActiveTool(Tool::AddRemove);      // where its Part says so
//     auto file = session().selected();               // the file, read now
//     ShowMessage(commands().error(), lines, false);  // a failure
//     session().markPanelStale();                     // after it changed the file
#pragma once

#include <map>
#include <memory>
#include <typeindex>

#include <QObject>
#include <QPointer>

#include "ui/Session.h"
#include "ui/dialogs/LogDir.h"
#include "ui/dialogs/MessageWindow.h"
#include "ui/dialogs/WindowRegistry.h"

class QAbstractButton;
class QListWidget;
class QWidget;

namespace tarvik::ui {

class DesktopServices;
class FileDialogs;
class MessageBoxes;

// The main window's controls that the command state switches.
struct MainControls {
    QWidget* Drive1 = nullptr;
    QWidget* Dir1 = nullptr;
    QListWidget* List1 = nullptr;
    QAbstractButton* Command1 = nullptr;  // rename
    QAbstractButton* Command2 = nullptr;  // copier header
    QAbstractButton* Command3 = nullptr;  // IPS patch
    QAbstractButton* Command4 = nullptr;  // checksum repair
    QAbstractButton* Command5 = nullptr;  // create listing
    QAbstractButton* Command6 = nullptr;  // sort options
    QAbstractButton* Command9 = nullptr;  // attempt repair, in Command1's place
};

class Commands : public QObject {
    Q_OBJECT

  public:
    Commands(Session& session, MessageBoxes& boxes, DesktopServices& desktop);
    ~Commands() override;
    Commands(const Commands&) = delete;
    Commands& operator=(const Commands&) = delete;

    Session& session() const { return session_; }
    // The standard message and input boxes, and the desktop's services.
    MessageBoxes& boxes() const { return boxes_; }
    DesktopServices& desktop() const { return desktop_; }
    // The desktop's file dialogs (QFileDialog unless others are given; tests
    // give ones that answer from a script). `dialogs` must outlive this.
    FileDialogs& fileDialogs() const { return *fileDialogs_; }
    void setFileDialogs(FileDialogs& dialogs) { fileDialogs_ = &dialogs; }
    // The windows EnableAll reaches, by form name.
    WindowRegistry& windows() { return windows_; }

    // The main window hands over its controls once, when it has built them.
    void attachMain(const MainControls& controls);

    // Fits the commands to the selected file: `TurnOn` when it is a usable
    // image. With the filter off, a file that is not one offers the attempt
    // repair in the rename's place; while a tool holds the main window, a
    // list that is not empty keeps the listing commands usable.
    void Buttons_On(bool TurnOn);
    // Locks (false) or unlocks (true) the main window's navigation and file
    // commands while a tool works on the selected file.
    void TarvikOn(bool Onn);
    // True while the main window's file list takes clicks: no tool holds the
    // main window and it is not busy reading its folder (and while there is
    // no main window). A window that renames files of the folder or changes
    // the selection waits for this.
    bool mainFree() const;
    // Every registered window of the EnableAll order on or off at once.
    void EnableAll(bool Enable);
    // Which tool window holds the main window.
    void setActiveTool(Tool tool);

    // The message windows and the status window, created on first use.
    MessageWindow& warning();
    MessageWindow& error();
    LogDir& logDir();
    // The status window when it was created already; else null.
    LogDir* existingLogDir() const { return logDir_.get(); }

    // The program's window of class W, created on first use with
    // (Session&, Commands&) and kept until the end of the run.
    template <typename W>
    W& window() {
        std::unique_ptr<QObject>& slot = owned_[std::type_index(typeid(W))];
        if (!slot) {
            slot = std::make_unique<W>(session_, *this);
        }
        return static_cast<W&>(*slot);
    }
    // The window of class W when it was created already; else null.
    template <typename W>
    W* existing() const {
        const auto found = owned_.find(std::type_index(typeid(W)));
        return found == owned_.end() ? nullptr : static_cast<W*>(found->second.get());
    }

  signals:
    // TarvikOn locked or unlocked the main window.
    void mainFreeChanged();

  private:
    MessageWindow& messageWindow(std::unique_ptr<MessageWindow>& slot, MessageWindow::Kind kind);

    Session& session_;
    MessageBoxes& boxes_;
    DesktopServices& desktop_;
    std::unique_ptr<FileDialogs> ownFileDialogs_;
    FileDialogs* fileDialogs_ = nullptr;
    WindowRegistry windows_;
    MainControls main_;
    std::unique_ptr<MessageWindow> warning_;
    std::unique_ptr<MessageWindow> error_;
    std::unique_ptr<LogDir> logDir_;
    std::map<std::type_index, std::unique_ptr<QObject>> owned_;
};

}  // namespace tarvik::ui
