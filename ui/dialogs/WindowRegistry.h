// The program's windows by form name, so that EnableAll reaches every window
// that exists, including the ones that join later in the run. A window that
// EnableAll turns off loses the focus of its control (a disabled window has
// no focused control); turning it on again gives that control the focus back.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace tarvik::ui {

class WindowRegistry {
  public:
    // The windows EnableAll sets, in the order it sets them. The status window,
    // the greetings window and the message windows are deliberately absent.
    static const QStringList& EnableAllOrder();

    // Adds `window` under its form name. A window joining while EnableAll(false)
    // holds takes that state at once, as if it had existed all along.
    // `focusFallback` takes the focus when EnableAll(true) finds the control
    // that had it gone, hidden or disabled.
    void join(const QString& formName, QWidget* window, QWidget* focusFallback = nullptr);

    // The window registered under `formName`, or null.
    QWidget* find(const QString& formName) const;

    // Sets the enabled state of every registered window of EnableAllOrder().
    void enableAll(bool enable);

    bool enabledState() const { return enabled_; }

  private:
    struct Entry {
        QString name;
        QPointer<QWidget> window;
        QPointer<QWidget> focusFallback;
        QPointer<QWidget> hadFocus;  // set while EnableAll(false) holds
        bool focusTaken = false;
    };
    Entry* entry(const QString& formName);
    QList<Entry> entries_;
    bool enabled_ = true;
};

}  // namespace tarvik::ui
