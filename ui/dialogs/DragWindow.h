// Moving a borderless window with the mouse: the window manager's interactive
// move where the platform offers it, otherwise the window follows the mouse
// until the button is released.
#pragma once

#include <QList>
#include <QPointF>

class QWidget;

namespace tarvik::ui {

// Starts moving `window` (a top-level widget, or any widget: its window is
// moved). Call it from a left-button press; the pointer position is taken
// from the cursor.
void DragWindow(QWidget* window);
// The same, with the global position of the press that started the move.
void DragWindow(QWidget* window, const QPointF& pressGlobal);

// A left-button press on any of `places` starts DragWindow for `window`;
// other buttons pass through untouched. The places may include the window.
void InstallDragPlaces(QWidget* window, const QList<QWidget*>& places);

// Places a top-level window in the middle of the primary screen's free area
// (the windows are centred the first time they are shown).
void CentreOnScreen(QWidget* window);

}  // namespace tarvik::ui
