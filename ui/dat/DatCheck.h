// DatCheck: the main window's folder checked against DAT files, as
// `tarvik-cli dat check --dat DAT DIR` checks it (not recursive; the same
// loading, hashing, matching and words, from the DAT module). It shows the
// DAT's name and version, one row per file in the command's order, the
// command's summary line and the games missing; it renames misnamed and
// headered files to their DAT names as `dat rename` does, and saves the
// missing games as a DAT as `dat missing` writes it.
//
// It does not hold the main window: the main window stays usable while it
// is open. One check runs at a time: while one runs the windows paint but
// take no input, and a second request (a drop, say) is ignored. The DATs
// chosen are kept in the settings and used again at the next opening.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "ui/ProgramWindow.h"

class QLabel;
class QListWidgetItem;

namespace tarvik::dat {
class DatSet;
struct CollectionCheck;
}  // namespace tarvik::dat

namespace tarvik::ui {

class FitLabel;
class MenuList;
class PictureButton;

class DatCheck : public ProgramWindow {
    Q_OBJECT

  public:
    DatCheck(Session& session, Commands& commands);
    ~DatCheck() override;
    DatCheck(const DatCheck&) = delete;
    DatCheck& operator=(const DatCheck&) = delete;

    // The file list's "Check Against DAT...": shows the window (over the
    // middle of the main window the first time) and checks the main
    // window's folder against the DATs chosen last; when none were ever
    // chosen, asks for them first.
    void start();

    // Checks the main window's folder against `dats` (DAT files, zip archives
    // of DATs or folders of DATs, the Game Boy ones of a pack taken), which
    // are kept as the chosen DATs when they can be read. A DAT that cannot be
    // read shows the Error window and empties the window. Does nothing while
    // a check runs.
    void checkAgainst(const std::vector<std::filesystem::path>& dats);

    bool checking() const { return checking_; }
    // The folder the rows describe; empty before the first check.
    const std::filesystem::path& checkedFolder() const { return folder_; }

    // What a row of List1 keeps besides its text: the file on disk (a
    // QByteArray of its path's bytes; the archive for a member of one), and
    // its status word (empty for a file that could not be read).
    static constexpr int kPathRole = Qt::UserRole;
    static constexpr int kStatusRole = Qt::UserRole + 1;

    PictureButton* Command1 = nullptr;  // "Choose DAT..."
    PictureButton* Command2 = nullptr;  // "Rename to DAT Names"
    PictureButton* Command3 = nullptr;  // "Save Missing List..."
    PictureButton* Command4 = nullptr;  // "Close"
    PictureButton* Command8 = nullptr;  // the close glyph
    FitLabel* Label1 = nullptr;         // the DAT's name
    FitLabel* Label2 = nullptr;         // its version
    QLabel* Label3 = nullptr;           // the summary line
    MenuList* List1 = nullptr;          // one row per file
    MenuList* List2 = nullptr;          // the missing games

  protected:
    // A close from the desktop closes as Close does.
    void cancelAction() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildControls();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void List1_DoubleClick(QListWidgetItem* item);

    // Checks the main window's folder against set_ under the status window (shown
    // and reset by the caller) and shows the result.
    void runCheck();
    void showResult();
    void clearResult();
    void updateButtons();

    std::unique_ptr<dat::DatSet> set_;
    std::unique_ptr<dat::CollectionCheck> check_;
    std::vector<std::filesystem::path> datFiles_;  // the files the DATs came from
    std::filesystem::path folder_;
    bool checking_ = false;
};

}  // namespace tarvik::ui
