/*
 * Converts between the windows' QString paths and the file system's byte paths, and keeps two
 * forms of the directory and the selection side by side. setRomDir stores the scan directory both
 * ways. select stores the entry both ways and signals only when it changes. selected() joins these
 * with a fresh read of the cartridge header.
 */
#include "ui/Session.h"

#include <QFile>

#include "catalogue/scan.h"

namespace tarvik::ui {

std::filesystem::path FsPath(const QString& path) {
    // Goes through Qt's local file name encoding, so typed text becomes the bytes the file system
    // uses.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString FromFsPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

QByteArray PathBytes(const std::filesystem::path& path) {
    // Raw bytes with no decoding, so a name that is not valid text still comes back unchanged
    // through PathFromBytes.
    return QByteArray::fromStdString(path.string());
}

std::filesystem::path PathFromBytes(const QByteArray& bytes) {
    return std::filesystem::path(bytes.toStdString());
}

Session::Session(QObject* parent) : QObject(parent) {}

void Session::setRomDir(const std::filesystem::path& dir) {
    romDir_ = std::filesystem::path(catalogue::RomDirPathFor(dir));
    romDirPath_ = FromFsPath(romDir_);
}

void Session::select(const std::string& entry) {
    // Selecting the same entry again emits nothing, so listeners react only to a real change.
    if (entry == selectedEntry_) {
        return;
    }
    selectedEntry_ = entry;
    selectedName_ = FromFsPath(entry);
    emit selectionChanged();
}

QString Session::selectedPath() const {
    return hasSelection() ? romDirPath_ + selectedName_ : QString();
}

std::filesystem::path Session::selectedFsPath() const {
    if (!hasSelection()) {
        return {};
    }
    // The entry is one name inside the directory, never a path of its own.
    return romDir_ / std::filesystem::path(selectedEntry_);
}

core::Result<SelectedFile> Session::selected() const {
    if (!hasSelection()) {
        return core::Error::OpenFailed;
    }
    SelectedFile file;
    file.entry = selectedEntry_;
    file.name = selectedName_;
    file.path = selectedPath();
    file.fsPath = selectedFsPath();
    // The header is read from disk on every call. A read error is passed on in place of a partly
    // filled SelectedFile.
    core::Result<core::CartridgeInfo> read = core::ReadCartridgeInfo(file.fsPath);
    if (!read) {
        return read.error();
    }
    file.info = std::move(read).value();
    return file;
}

}  // namespace tarvik::ui
