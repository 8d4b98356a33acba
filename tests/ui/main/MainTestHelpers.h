// Helpers of the main window's tests: paths and names as the windows show
// them, and what the Error window said.
#pragma once

#include <filesystem>

#include <QListWidget>
#include <QStringList>

#include "MessageHand.h"
#include "ui/dialogs/MessageWindow.h"

namespace tarvik::ui::testing {

inline QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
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

// What the Error window said, one message after another.
inline QList<QStringList> ErrorLines(const MessageHand& hand) {
    QList<QStringList> lines;
    for (const MessageHand::Seen& seen : hand.seen) {
        if (seen.kind == MessageWindow::Kind::Error) {
            lines.append(seen.lines);
        }
    }
    return lines;
}

}  // namespace tarvik::ui::testing
