// Helpers of the main window's tests: paths and names as the windows show
// them, the settings store kept away from the user's, and an answerer for the
// program's own message windows.
#pragma once

#include <filesystem>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QSettings>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "ui/dialogs/MessageWindow.h"
#include "ui/dialogs/PictureButton.h"

namespace tarvik::ui::testing {

inline QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Points the settings store at `dir`, so that no stored default directory
// of the user's reaches the test, and the test's reach no user.
inline void IsolateSettings(const QString& dir) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
}

inline QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text();
    }
    return items;
}

// The names in `dir`, sorted (upper case before lower case).
inline QStringList FolderNames(const std::filesystem::path& dir) {
    QStringList names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names << Q(entry.path().filename());
    }
    names.sort();
    return names;
}

// Answers every message that the Error (or Warning) window shows with OK and
// keeps the lines of each, as long as it lives.
class MessageAnswerer {
  public:
    explicit MessageAnswerer(const QString& formName) {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this, formName] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<MessageWindow*>(widget);
                if (window == nullptr || window->objectName() != formName || !window->isVisible() ||
                    window->result() != MessageWindow::kPending || window->Msg->text().isEmpty()) {
                    continue;
                }
                messages.append(
                    window->Msg->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
                QTest::mouseClick(window->Command2, Qt::LeftButton);
            }
        });
        timer_.start();
    }

    QList<QStringList> messages;

  private:
    QTimer timer_;
};

}  // namespace tarvik::ui::testing
