/*
 * Keeps keyboard focus across work that disables windows, and draws the programme's focus mark.
 * GiveFocusBack tries the control that had the focus, then the fallback, and each must exist, be
 * enabled, be visible in its window and accept Tab focus. DrawFocusRing saves and restores the
 * painter around its work, so callers' pen and brush survive.
 */
#include "ui/dialogs/Focus.h"

#include <QPainter>
#include <QPen>

#include "resources/artwork.h"

namespace tarvik::ui {
namespace {

bool CanTakeFocus(const QWidget* widget) {
    return widget != nullptr && widget->isEnabled() && widget->isVisibleTo(widget->window()) &&
           (widget->focusPolicy() & Qt::TabFocus) != 0;
}

}  // namespace

void GiveFocusBack(QWidget* had, QWidget* fallback) {
    if (CanTakeFocus(had)) {
        had->setFocus(Qt::OtherFocusReason);
    } else if (CanTakeFocus(fallback)) {
        fallback->setFocus(Qt::OtherFocusReason);
    }
}

void DrawFocusRing(QPainter& painter, const QRect& rect, FocusSurface surface, int width) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    if (surface == FocusSurface::Light) {
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        // One pixel is taken off the right and bottom so the outline stays inside rect.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    } else {
        painter.setPen(art::LabelColour());
        // Each pass draws one pixel further in; a width of 3 gives three nested rectangles.
        for (int i = 0; i < width; ++i) {
            painter.drawRect(rect.adjusted(i, i, -1 - i, -1 - i));
        }
    }
    painter.restore();
}

}  // namespace tarvik::ui
