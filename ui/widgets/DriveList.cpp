#include "ui/widgets/DriveList.h"

#include <algorithm>
#include <system_error>

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QPainter>
#include <QSet>
#include <QSignalBlocker>
#include <QStorageInfo>

#include <QCoreApplication>

#include "ui/Texts.h"
#include "ui/dialogs/Focus.h"
#include "ui/dialogs/MessageWindow.h"

namespace tarvik::ui {
namespace {

// File systems that hold no user data: kernel interfaces, the container
// runtime's layers and the memory file systems the system mounts for itself.
bool IsPseudo(const QStorageInfo& info) {
    static const QSet<QByteArray> kPseudo = {
        "proc",        "sysfs",       "devtmpfs", "devpts",    "cgroup",
        "cgroup2",     "securityfs",  "pstore",   "debugfs",   "tracefs",
        "configfs",    "fusectl",     "mqueue",   "hugetlbfs", "bpf",
        "autofs",      "binfmt_misc", "efivarfs", "tmpfs",     "ramfs",
        "nsfs",        "rpc_pipefs",  "overlay",  "squashfs",  "fuse.gvfsd-fuse",
        "fuse.portal", "selinuxfs",
    };
    return kPseudo.contains(info.fileSystemType());
}

Volume ToVolume(const QStorageInfo& info) {
    QString name = info.displayName();
    if (name.isEmpty()) {
        name = info.rootPath();
    }
    return {info.rootPath(), name};
}

QString Caption(const Volume& volume) {
    const QString root = QDir::toNativeSeparators(volume.rootPath);
    if (volume.displayName.isEmpty() || volume.displayName == volume.rootPath) {
        return root;
    }
    return QStringLiteral("%1 (%2)").arg(volume.displayName, root);
}

}  // namespace

QList<Volume> MountedVolumes() {
    QList<Volume> volumes;
    QSet<QString> roots;
    auto add = [&](const QStorageInfo& info) {
        if (!info.isValid() || !info.isReady() || roots.contains(info.rootPath())) {
            return;
        }
        roots.insert(info.rootPath());
        volumes.append(ToVolume(info));
    };
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        if (!IsPseudo(info)) {
            add(info);
        }
    }
    add(QStorageInfo::root());
    add(QStorageInfo(QDir::homePath()));
    // Through VolumeOf: the current directory's name need not be text that exists.
    add(QStorageInfo(VolumeOf(QDir::currentPath())));
    std::sort(volumes.begin(), volumes.end(),
              [](const Volume& a, const Volume& b) { return a.rootPath < b.rootPath; });
    return volumes;
}

QString VolumeOf(const QString& path) {
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing) {
            break;
        }
        existing = parent;
    }
    QStorageInfo info(existing);
    return info.isValid() ? info.rootPath() : QDir::rootPath();
}

bool VolumeUsable(const QString& rootPath) {
    if (rootPath.isEmpty() || !QFileInfo(rootPath).isDir()) {
        return false;
    }
    // A mount point whose volume went away is a plain directory of the volume
    // below it: it is usable only while it is still the root of a volume.
    QStorageInfo info(rootPath);
    return info.isValid() && info.isReady() &&
           QDir::cleanPath(info.rootPath()) == QDir::cleanPath(rootPath);
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("Drive1"));
    for (const Volume& volume : MountedVolumes()) {
        addVolume(volume);
    }
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit driveChanged(); });
}

QString DriveList::drive() const {
    return currentData().toString();
}

int DriveList::indexOf(const QString& rootPath) const {
    return findData(rootPath);
}

void DriveList::addVolume(const Volume& volume) {
    if (indexOf(volume.rootPath) >= 0) {
        return;
    }
    const QSignalBlocker blocker(this);
    addItem(Caption(volume), volume.rootPath);
    setItemData(count() - 1, Caption(volume), Qt::ToolTipRole);
}

bool DriveList::setDrive(const QString& rootPath) {
    if (!VolumeUsable(rootPath)) {
        return false;
    }
    int index = indexOf(rootPath);
    if (index < 0) {
        addVolume(ToVolume(QStorageInfo(rootPath)));
        index = indexOf(rootPath);
    }
    setCurrentIndex(index);
    return true;
}

void DriveList::showDrive(const QString& rootPath) {
    const QSignalBlocker blocker(this);
    int index = indexOf(rootPath);
    if (index < 0 && VolumeUsable(rootPath)) {
        addVolume(ToVolume(QStorageInfo(rootPath)));
        index = indexOf(rootPath);
    }
    if (index >= 0) {
        setCurrentIndex(index);
    }
}

void DriveList::refresh() {
    const QString current = drive();
    const QSignalBlocker blocker(this);
    clear();
    for (const Volume& volume : MountedVolumes()) {
        addVolume(volume);
    }
    if (!current.isEmpty()) {
        if (indexOf(current) < 0 && VolumeUsable(current)) {
            addVolume(ToVolume(QStorageInfo(current)));
        }
        setCurrentIndex(std::max(0, indexOf(current)));
    }
}

void DriveList::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    // A popup menu closing hands the focus back without the user moving it.
    if (event->reason() != Qt::PopupFocusReason) {
        emit gotFocus();
    }
}

void DriveList::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        DrawFocusRing(painter, rect(), FocusSurface::Dark, 2);
    }
}

void DriveList::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        view()->setPalette(palette());
        view()->window()->setPalette(palette());
    }
}

namespace {

// A directory whose name is not UTF-8 has no text that exists; the volume of
// its shown path is that of its nearest ancestor that has one.
QString VolumeOfDir(const std::filesystem::path& dir) {
    return VolumeOf(QFile::decodeName(QByteArray::fromStdString(dir.string())));
}

}  // namespace

void VolumeDirs::visited(const std::filesystem::path& dir) {
    last_.insert(VolumeOfDir(dir), dir);
}

std::filesystem::path VolumeDirs::dirFor(const QString& volume) const {
    const std::filesystem::path last = last_.value(volume);
    std::error_code error;
    if (last.empty() || !std::filesystem::is_directory(last, error) ||
        VolumeOfDir(last) != volume) {
        return std::filesystem::path(QFile::encodeName(volume).toStdString());
    }
    return last;
}

void ReturnFromFailedDrive(MessageWindow& warning, DriveList& drives, const QString& failed,
                           const QString& shownDir) {
    const QString programDrive = VolumeOf(QCoreApplication::applicationDirPath());
    ShowMessage(warning, texts::mainwindow::kUnableToChangeDrive, true);
    warning.pressCommand1();
    // Returning to the program's own drive raises the change again; when that
    // drive is the one that failed there is nowhere to return to.
    if (warning.result() == MessageWindow::kRetry && failed != programDrive &&
        drives.setDrive(programDrive)) {
        return;
    }
    drives.showDrive(VolumeOf(shownDir));
}

}  // namespace tarvik::ui
