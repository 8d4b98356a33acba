// The file list's menu: Refresh, Delete and Rename of the selected entry,
// and the check of the folder against DATs. A delete goes to the desktop's
// trash, and a rename never takes the name of another file: a collection's
// files are not to be lost by a slip. Also what other windows ask of the
// list: reading the folder again, showing a file.
#include <filesystem>
#include <string>
#include <system_error>

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QMenu>

#include "catalogue/scan.h"
#include "core/rename_file.h"
#include "ui/Texts.h"
#include "ui/dialogs/Focus.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/dialogs/MessageWindow.h"
#include "ui/main/DropMenus.h"
#include "ui/main/Tarvik.h"
#include "ui/main/Trash.h"
#include "ui/widgets/DirList.h"

namespace tarvik::ui {
namespace {

// Moves the file into the desktop's trash. Where there is no trash, or it
// cannot take the file, the file is deleted, as the user confirmed.
// False when the file is still there, or was not there to begin with.
bool MoveToTrashOrDelete(const std::filesystem::path& path) {
    if (MoveToTrash(path)) {
        return true;
    }
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (!std::filesystem::exists(status)) {
        return false;  // gone since the scan: nothing was deleted
    }
    // A file or a link; never a folder.
    return !std::filesystem::is_directory(status) && std::filesystem::remove(path, error);
}

// A name the rename must not use: it would leave the folder, name the folder
// itself, or be cut short where the system reads names.
bool NotAName(const QString& name) {
    return name == QLatin1String(".") || name == QLatin1String("..") ||
           name.contains(QLatin1Char('/')) || name.contains(QDir::separator()) ||
           name.contains(QChar(QChar::Null));
}

}  // namespace

QString Tarvik::folderShown() const {
    return QDir::toNativeSeparators(FromFsPath(catalogue::RomDirPathFor(Dir1->fsPath())));
}

void Tarvik::List1_RightPress(const QPoint& globalPos) {
    const bool selected = !List1->selectedName().empty();
    dropMenus_->mnurefresh->setVisible(true);
    dropMenus_->mnudelete->setVisible(selected);
    dropMenus_->menurename->setVisible(selected);
    dropMenus_->mnudatcheck->setVisible(selected);
    dropMenus_->FileProp->popup(globalPos);
}

void Tarvik::mnurefresh_Click() {
    refreshlist();
}

void Tarvik::mnudelete_Click() {
    // The entry's own bytes address the file; its text only names it.
    const std::string entry = List1->selectedName();
    if (entry.empty()) {
        return;
    }
    const QString path = folderShown() + FromFsPath(entry);
    const auto answer = commands_.boxes().ask(
        this, QString(), texts::fileprop::DeleteQuestion(path), QMessageBox::Critical,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        commands_.boxes().ask(this, QString(), texts::fileprop::DeleteAborted(path),
                              QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    if (!MoveToTrashOrDelete(Dir1->fsPath() / std::filesystem::path(entry))) {
        ShowMessage(commands_.error(), texts::tools::UnableTo(texts::fileprop::kUnableToDeleteFile),
                    false);
        return;
    }
    refreshlist();
}

void Tarvik::menurename_Click() {
    const std::string entry = List1->selectedName();
    if (entry.empty()) {
        return;
    }
    const std::optional<QString> answer = commands_.boxes().input(
        this, QString(), texts::fileprop::RenamePrompt(FromFsPath(entry)), QString());
    if (!answer || answer->isEmpty()) {
        commands_.boxes().ask(this, QString(), texts::fileprop::kRenameCancelled,
                              QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // The text is used as typed: not trimmed, no extension added.
    const QString& name = *answer;
    if (NotAName(name)) {
        ShowMessage(commands_.error(), texts::fileprop::kRenameNotAName, false);
        return;
    }
    // The old name by its bytes; the new one is typed text.
    const std::filesystem::path& folder = Dir1->fsPath();
    const core::RenameOutcome outcome =
        core::RenameNoReplace(folder / std::filesystem::path(entry), folder / FsPath(name));
    switch (outcome.result) {
        case core::RenameResult::Renamed:
            refreshlist();
            return;
        case core::RenameResult::TargetExists:
            ShowMessage(commands_.error(), texts::fileprop::RenameNameTaken(name), false);
            return;
        case core::RenameResult::Failed:
            ShowMessage(commands_.error(),
                        texts::tools::UnableTo(texts::fileprop::kUnableToRenameFile), false);
            return;
    }
}

bool Tarvik::selectEntry(const std::string& entry) {
    for (int row = 0; row < List1->count(); ++row) {
        QListWidgetItem* item = List1->item(row);
        if (FileList::NameOf(item) == entry) {
            List1->scrollToItem(item);
            if (List1->currentItem() == item && item->isSelected()) {
                // Shown again even when it was selected already: it may have
                // changed.
                List1_Click();
            } else {
                List1->setCurrentItem(item);  // its selection change shows it
            }
            return true;
        }
    }
    return false;
}

void Tarvik::refreshSelecting(const QByteArray& entry) {
    refreshlist();
    if (!entry.isEmpty()) {
        selectEntry(entry.toStdString());
    }
}

void Tarvik::showFileOf(const QByteArray& dir, const QByteArray& entry) {
    if (!List1->isEnabled()) {
        return;  // a tool works on the selected file, or the folder is being read
    }
    const std::filesystem::path folder = PathFromBytes(dir);
    if (std::filesystem::path(catalogue::RomDirPathFor(folder)) != session_.romDir()) {
        const FocusKeeper focus(this, List1);
        // One scan at the end, as for the default directory, of wherever the
        // lists stand: a drive change on the way has emptied the list.
        const bool moved = moveListsTo(folder);
        Clear_All();
        commands_.Buttons_On(false);
        Log_Files();
        if (!moved) {
            return;
        }
    }
    selectEntry(entry.toStdString());
    raise();
    activateWindow();
}

}  // namespace tarvik::ui
