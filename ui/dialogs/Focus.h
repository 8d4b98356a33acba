// The keyboard focus: how a control shows that it has it, and keeping it
// across work that disables a window (a disabled window has no focused
// control, and enabling it again gives the focus to nothing).
#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

class QPainter;

namespace tarvik::ui {

enum class FocusSurface {
    Dark,   // drawn on the back colour: a solid ring in the label colour
    Light,  // drawn on a light grey face: a black dotted rectangle
};

// The windows' own mark of the control that has the focus, drawn just inside
// `rect`, `width` pixels deep (a dotted mark is always one pixel): on the dark
// controls (lists, the drive list) a ring in the label colour, on the light
// picture-button faces the classic dotted rectangle.
void DrawFocusRing(QPainter& painter, const QRect& rect, FocusSurface surface, int width = 1);

// Gives `had` the focus again when it can still take it (it exists, is shown
// in its window and is enabled), else `fallback` when that can; otherwise
// nothing changes.
void GiveFocusBack(QWidget* had, QWidget* fallback);

// Remembers the control of `window` that has the focus now and gives it back
// (or to `fallback`) when the keeper goes out of scope.
class FocusKeeper {
  public:
    FocusKeeper(QWidget* window, QWidget* fallback)
        : had_(window->focusWidget()), fallback_(fallback) {}
    ~FocusKeeper() { GiveFocusBack(had_, fallback_); }
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;

  private:
    QPointer<QWidget> had_;
    QPointer<QWidget> fallback_;
};

}  // namespace tarvik::ui
