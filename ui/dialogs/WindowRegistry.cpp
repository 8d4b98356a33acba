/*
 * Keeps the registered windows in a list searched by name and switches the EnableAllOrder subset
 * on and off together. Turning one off stores its focused control, and turning it on returns that
 * focus. enabled_ holds the last enableAll state, so that join can give a late window that state.
 */
#include "ui/dialogs/WindowRegistry.h"

#include "ui/dialogs/Focus.h"

namespace tarvik::ui {

const QStringList& WindowRegistry::EnableAllOrder() {
    // Function-local static, built once on the first call; enableAll walks it in this order.
    static const QStringList kOrder = {
        QStringLiteral("About"),     QStringLiteral("AddRemove"), QStringLiteral("CheckS"),
        QStringLiteral("DropMenus"), QStringLiteral("Tarvik"),    QStringLiteral("Help"),
        QStringLiteral("IPSSelect"), QStringLiteral("ListHTML"),  QStringLiteral("DatCheck"),
    };
    return kOrder;
}

WindowRegistry::Entry* WindowRegistry::entry(const QString& formName) {
    // Linear search returning the first match; join never adds a second entry under the same name.
    for (Entry& e : entries_) {
        if (e.name == formName) {
            return &e;
        }
    }
    return nullptr;
}

void WindowRegistry::join(const QString& formName, QWidget* window, QWidget* focusFallback) {
    // Rejoining replaces the window and drops any remembered focus, since that focus belonged to
    // the old window.
    if (Entry* existing = entry(formName)) {
        existing->window = window;
        existing->focusFallback = focusFallback;
        existing->hadFocus = nullptr;
        existing->focusTaken = false;
    } else {
        entries_.append({formName, window, focusFallback, nullptr, false});
    }
    // Only names in EnableAllOrder take the disabled state; any other window joins as it is.
    if (!enabled_ && window != nullptr && EnableAllOrder().contains(formName)) {
        window->setEnabled(false);
    }
}

QWidget* WindowRegistry::find(const QString& formName) const {
    for (const Entry& e : entries_) {
        if (e.name == formName) {
            return e.window.data();
        }
    }
    return nullptr;
}

void WindowRegistry::enableAll(bool enable) {
    enabled_ = enable;
    for (const QString& name : EnableAllOrder()) {
        Entry* e = entry(name);
        // Names never registered, and windows already destroyed (the QPointer is then null), are
        // skipped.
        if (e == nullptr || e->window.isNull()) {
            continue;
        }
        QWidget* window = e->window.data();
        // The message windows call this on every activation: only the step
        // that really turns a window off remembers its focus.
        if (!enable && window->isEnabled()) {
            e->hadFocus = window->focusWidget();
            e->focusTaken = true;
        }
        window->setEnabled(enable);
        // Gated on focusTaken rather than on hadFocus, so GiveFocusBack is still called with the
        // fallback when the window had no focused control or that control is gone.
        if (enable && e->focusTaken) {
            GiveFocusBack(e->hadFocus, e->focusFallback);
            e->hadFocus = nullptr;
            e->focusTaken = false;
        }
    }
}

}  // namespace tarvik::ui
