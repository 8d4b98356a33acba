/*
 * Tracks windows by name and switches the listed ones on or off as a group. join stores or
 * replaces a window under its name, find returns the first entry with that name, and enableAll
 * remembers the requested state, so a listed window that joins while the group is off is disabled
 * at once.
 */
#include "ui/main/WindowRegistry.h"

namespace tarvik::ui {

const QStringList& WindowRegistry::EnableAllOrder() {
    static const QStringList kOrder = {
        QStringLiteral("About"),     QStringLiteral("AddRemove"), QStringLiteral("CheckS"),
        QStringLiteral("DropMenus"), QStringLiteral("Tarvik"),    QStringLiteral("Help"),
        QStringLiteral("IPSSelect"), QStringLiteral("ListHTML"),
    };
    return kOrder;
}

void WindowRegistry::join(const QString& formName, QWidget* window) {
    for (Entry& entry : entries_) {
        if (entry.name == formName) {
            entry.window = window;
            // Clearing the pointer marks the name as already present, so no second entry is
            // appended and each name keeps one window.
            window = nullptr;
            break;
        }
    }
    if (window != nullptr) {
        entries_.append({formName, window});
    }
    QWidget* joined = find(formName);
    if (!enabled_ && joined != nullptr && EnableAllOrder().contains(formName)) {
        joined->setEnabled(false);
    }
}

QWidget* WindowRegistry::find(const QString& formName) const {
    for (const Entry& entry : entries_) {
        if (entry.name == formName) {
            return entry.window.data();
        }
    }
    return nullptr;
}

void WindowRegistry::enableAll(bool enable) {
    enabled_ = enable;
    for (const QString& name : EnableAllOrder()) {
        if (QWidget* window = find(name)) {
            window->setEnabled(enable);
        }
    }
}

}  // namespace tarvik::ui
