// The file list's menu: Refresh, Delete and Rename of the selected entry.
// A delete goes to the desktop's trash, and a rename never takes the name of
// another file: a collection's files are not to be lost by a slip.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QStandardPaths>

#include "catalogue/scan.h"
#include "core/rename_file.h"
#include "ui/Texts.h"
#include "ui/dialogs/MessageBoxes.h"
#include "ui/dialogs/MessageWindow.h"
#include "ui/main/DropMenus.h"
#include "ui/main/Tarvik.h"
#include "ui/widgets/DirList.h"

namespace tarvik::ui {
namespace {

// The user's trash in the data folder, made when missing, as the desktop
// makes it on its first delete. Qt's trash falls back to that folder and,
// when it cannot have it, moves the file into a "files" folder of the
// process's current directory instead; so without it there is no trash.
bool UserTrashReady() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || QDir::isRelativePath(data)) {
        return false;
    }
    const QString trash = QDir(data).filePath(QStringLiteral("Trash"));
    if (!QFileInfo(trash).isDir() && QDir().mkpath(trash)) {
        QFile::setPermissions(trash, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QFileInfo(trash).isDir();
#else
    return true;  // the system's own recycle bin
#endif
}

// Moves the file into the desktop's trash. Where there is no trash, or it
// cannot take the file, the file is deleted, as the user confirmed.
// False when the file is still there, or was not there to begin with.
bool MoveToTrashOrDelete(const QString& path) {
    if (UserTrashReady() && QFile::moveToTrash(path)) {
        return true;
    }
    const QFileInfo file(path);
    if (!file.exists() && !file.isSymLink()) {
        return false;  // gone since the scan: nothing was deleted
    }
    return QFile::remove(path);
}

// A name the rename must not use: it would leave the folder, name the folder
// itself, or be cut short where the system reads names.
bool NotAName(const QString& name) {
    return name == QLatin1String(".") || name == QLatin1String("..") ||
           name.contains(QLatin1Char('/')) || name.contains(QDir::separator()) ||
           name.contains(QChar(QChar::Null));
}

}  // namespace

QString Tarvik::selectedEntry() const {
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

QString Tarvik::folderShown() const {
    return QDir::toNativeSeparators(FromFsPath(catalogue::RomDirPathFor(FsPath(Dir1->path()))));
}

void Tarvik::List1_RightPress(const QPoint& globalPos) {
    const bool selected = !selectedEntry().isEmpty();
    dropMenus_->mnurefresh->setVisible(true);
    dropMenus_->mnudelete->setVisible(selected);
    dropMenus_->menurename->setVisible(selected);
    dropMenus_->FileProp->popup(globalPos);
}

void Tarvik::mnurefresh_Click() {
    refreshlist();
}

void Tarvik::mnudelete_Click() {
    const QString entry = selectedEntry();
    if (entry.isEmpty()) {
        return;
    }
    const QString path = folderShown() + entry;
    const auto answer = commands_.boxes().ask(
        this, QString(), texts::fileprop::DeleteQuestion(path), QMessageBox::Critical,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        commands_.boxes().ask(this, QString(), texts::fileprop::DeleteAborted(path),
                              QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    if (!MoveToTrashOrDelete(FromFsPath(FsPath(Dir1->path()) / FsPath(entry)))) {
        ShowMessage(commands_.error(), texts::tools::UnableTo(texts::fileprop::kUnableToDeleteFile),
                    false);
        return;
    }
    refreshlist();
}

void Tarvik::menurename_Click() {
    const QString entry = selectedEntry();
    if (entry.isEmpty()) {
        return;
    }
    const std::optional<QString> answer =
        commands_.boxes().input(this, QString(), texts::fileprop::RenamePrompt(entry), QString());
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
    const std::filesystem::path folder = FsPath(Dir1->path());
    const core::RenameOutcome outcome =
        core::RenameNoReplace(folder / FsPath(entry), folder / FsPath(name));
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

}  // namespace tarvik::ui
