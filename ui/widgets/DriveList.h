// Drive1: the mounted volumes that hold user data, the way the classic drive
// list shows the drives of a machine.
#pragma once

#include <filesystem>

#include <QComboBox>
#include <QHash>
#include <QList>
#include <QString>

namespace tarvik::ui {

struct Volume {
    QString rootPath;     // where the volume is mounted ("/", "/media/usb")
    QString displayName;  // the volume's name, or its root path when it has none
};

// Valid, ready volumes without the system's pseudo file systems; the volumes
// of the root, the home directory and the current directory are always there.
// Sorted by root path.
QList<Volume> MountedVolumes();

// The root path of the volume that holds `path`. A path that does not exist
// (yet) belongs to the volume of its nearest existing ancestor.
QString VolumeOf(const QString& path);

// True while a volume is mounted at `rootPath` and ready to be read.
bool VolumeUsable(const QString& rootPath);

// The directory each volume showed last in this run: choosing a volume in a
// drive list leads back there ("its current directory"), else to its root.
// Directories are kept by their bytes, so that one whose name is not UTF-8
// is found again.
class VolumeDirs {
  public:
    // `dir` is now the directory shown on its volume.
    void visited(const std::filesystem::path& dir);
    // Where choosing `volume` leads: the directory last shown on it while
    // that is still a directory of that volume, otherwise the volume's root.
    std::filesystem::path dirFor(const QString& volume) const;

  private:
    QHash<QString, std::filesystem::path> last_;  // by volume root
};

class MessageWindow;

class DriveList : public QComboBox {
    Q_OBJECT

  public:
    explicit DriveList(QWidget* parent = nullptr);

    // The root path of the selected volume.
    QString drive() const;

    // Selects the volume with this root path, adding it when the list does not
    // hold it yet. Raises driveChanged when the selection changes. False when
    // `rootPath` is not a usable volume.
    bool setDrive(const QString& rootPath);

    // Shows `rootPath` as the selected volume without raising driveChanged.
    void showDrive(const QString& rootPath);

    // Reads the volumes again, keeping the selection (no driveChanged).
    void refresh();

    // Adds one entry (the volume list itself decides what is usable).
    void addVolume(const Volume& volume);

  signals:
    void driveChanged();
    void gotFocus();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The drop-down is a window of its own, which takes no colours from its
    // parent: it is given the list's colours whenever they change.
    void changeEvent(QEvent* event) override;

  private:
    int indexOf(const QString& rootPath) const;
};

// What follows a drive list's change that could not be made (no medium, a
// volume gone): the "Unable to change Drive" warning in `warning`, without
// Retry, then the press of its Retry from code and the return to the volume
// of the program's own folder, which raises the drive list's change again.
// Where that volume is the one that failed (or cannot be chosen either), the
// list shows the volume of `shownDir`, the directory still listed.
void ReturnFromFailedDrive(MessageWindow& warning, DriveList& drives, const QString& failed,
                           const QString& shownDir);

}  // namespace tarvik::ui
