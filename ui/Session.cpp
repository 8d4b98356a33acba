#include "ui/Session.h"

#include <QFile>

namespace tarvik::ui {

std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString FromFsPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

Session::Session(QObject* parent) : QObject(parent) {}

void Session::select(const QString& name) {
    if (name == selectedName_) {
        return;
    }
    selectedName_ = name;
    emit selectionChanged();
}

QString Session::selectedPath() const {
    return hasSelection() ? RomDirPath + selectedName_ : QString();
}

std::filesystem::path Session::selectedFsPath() const {
    if (!hasSelection()) {
        return {};
    }
    // The entry is one name inside the directory, never a path of its own.
    return FsPath(RomDirPath) / FsPath(selectedName_);
}

core::Result<SelectedFile> Session::selected() const {
    if (!hasSelection()) {
        return core::Error::OpenFailed;
    }
    SelectedFile file;
    file.name = selectedName_;
    file.path = selectedPath();
    file.fsPath = selectedFsPath();
    core::Result<core::CartridgeInfo> read = core::ReadCartridgeInfo(file.fsPath);
    if (!read) {
        return read.error();
    }
    file.info = std::move(read).value();
    return file;
}

}  // namespace tarvik::ui
