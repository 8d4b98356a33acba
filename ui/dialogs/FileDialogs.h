// The desktop's file dialogs behind one interface, so that windows ask for
// files the same way and tests can answer for the user. A path comes back as
// the dialog gives it, as text (FsPath turns it into the path to open).
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tarvik::ui {

class FileDialogs {
  public:
    virtual ~FileDialogs();

    // Existing files to open, several at once; none when the dialog was
    // cancelled. `filter` as QFileDialog takes it ("DAT files (*.dat *.xml)").
    virtual QStringList openFiles(QWidget* parent, const QString& caption, const QString& dir,
                                  const QString& filter) = 0;
    // A file to write, `suggested` offered first; the dialog asks before an
    // existing file is named. Empty when cancelled.
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& suggested,
                             const QString& filter) = 0;
    // An existing folder; empty when cancelled.
    virtual QString folder(QWidget* parent, const QString& caption, const QString& dir) = 0;
};

// QFileDialog.
class QtFileDialogs : public FileDialogs {
  public:
    QStringList openFiles(QWidget* parent, const QString& caption, const QString& dir,
                          const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& suggested,
                     const QString& filter) override;
    QString folder(QWidget* parent, const QString& caption, const QString& dir) override;
};

}  // namespace tarvik::ui
