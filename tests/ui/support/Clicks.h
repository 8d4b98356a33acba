// Clicks as a person makes them: the window that shows a control receives
// the click at the control's place, through the window system, and Qt hands
// it to whatever widget is drawn there. A click sent to the control object
// itself would reach it even where another widget lies over it and takes
// every real click. Header only.
//
//     ClickAt(w.Command2);                                  // the middle of Cancel
//     ClickAt(list->viewport(), Qt::LeftButton, {}, item);  // a point of the list
#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace tarvik::ui::testing {

// `at` in `control` (its middle when null) in the coordinates of the window
// that shows it.
inline QPoint WindowPointOf(const QWidget* control, QPoint at = {}) {
    const QWidget* window = control->window();
    return control->mapTo(window, at.isNull() ? control->rect().center() : at);
}

// The window system's window of the top-level widget that shows `control`;
// null (and a failed test) when it is not on the screen.
inline QWindow* ScreenWindowOf(const QWidget* control) {
    QWidget* window = control->window();
    QWindow* handle = window->windowHandle();
    if (handle == nullptr || !window->isVisible()) {
        QTest::qFail(qPrintable(QStringLiteral("'%1' is not on the screen to be clicked")
                                    .arg(control->objectName())),
                     __FILE__, __LINE__);
        return nullptr;
    }
    return handle;
}

// A click of `button` at `at` in `control` (its middle when null), made on
// its window.
inline void ClickAt(const QWidget* control, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers modifiers = {}, QPoint at = {}) {
    if (QWindow* window = ScreenWindowOf(control); window != nullptr) {
        QTest::mouseClick(window, button, modifiers, WindowPointOf(control, at));
    }
}

// A double click there, the same way.
inline void DoubleClickAt(const QWidget* control, Qt::MouseButton button = Qt::LeftButton,
                          Qt::KeyboardModifiers modifiers = {}, QPoint at = {}) {
    if (QWindow* window = ScreenWindowOf(control); window != nullptr) {
        QTest::mouseDClick(window, button, modifiers, WindowPointOf(control, at));
    }
}

}  // namespace tarvik::ui::testing
