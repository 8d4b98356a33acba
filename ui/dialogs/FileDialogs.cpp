/*
 * Implements the dialog interface by handing each request straight to QFileDialog's static
 * functions, which run the dialog modally; the answer comes back unchanged, as an empty list or
 * string when the user cancels.
 */
#include "ui/dialogs/FileDialogs.h"

#include <QFileDialog>

namespace tarvik::ui {

FileDialogs::~FileDialogs() = default;

QStringList QtFileDialogs::openFiles(QWidget* parent, const QString& caption, const QString& dir,
                                     const QString& filter) {
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

QString QtFileDialogs::saveFile(QWidget* parent, const QString& caption, const QString& suggested,
                                const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

QString QtFileDialogs::folder(QWidget* parent, const QString& caption, const QString& dir) {
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

}  // namespace tarvik::ui
