// Drive1: the mounted volumes that hold user data, the way the classic drive
// list shows the drives of a machine.
#pragma once

#include <QComboBox>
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

}  // namespace tarvik::ui
