/*
 * Gives the main window's lists their shared dark palette, their keyboard menu keys and a focus
 * ring. MenuList turns the Menu key, Shift+F10 and keyboard context-menu events into menuRequested
 * at the current entry, while the lists built on it emit the same signal for right presses.
 */
#include "ui/widgets/MenuList.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

#include "resources/artwork.h"
#include "ui/dialogs/Focus.h"

namespace tarvik::ui {

QPalette ListColours(const QPalette& base) {
    const QColor listText(192, 192, 255);
    QPalette colours = base;
    colours.setColor(QPalette::Base, art::BackColour());
    colours.setColor(QPalette::Window, art::BackColour());
    colours.setColor(QPalette::Text, listText);
    colours.setColor(QPalette::WindowText, listText);
    colours.setColor(QPalette::ButtonText, listText);
    colours.setColor(QPalette::Button, art::BackColour());
    colours.setColor(QPalette::Highlight, QColor(64, 64, 160));
    colours.setColor(QPalette::HighlightedText, Qt::white);
    return colours;
}

bool IsMenuKey(const QKeyEvent& event) {
    // The keypad flag is masked off, so a Menu key reported with it still counts.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
           (event.key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

MenuList::MenuList(QWidget* parent) : QListWidget(parent) {}

QPoint MenuList::keyboardMenuPos() const {
    const QRect item = visualItemRect(currentItem());
    // With no current item, or one scrolled out of view, the menu opens at the viewport's top left
    // corner.
    const QPoint at = currentItem() != nullptr && viewport()->rect().intersects(item)
                          ? item.bottomLeft()
                          : QPoint(0, 0);
    return viewport()->mapToGlobal(at);
}

bool MenuList::event(QEvent* event) {
    // The ring is painted after the base paint so it lies over the frame.
    const bool handled = QListWidget::event(event);
    // The frame around the entries carries the focus ring; the entries
    // themselves are painted by the viewport.
    if (event->type() == QEvent::Paint && hasFocus()) {
        QPainter painter(this);
        DrawFocusRing(painter, rect(), FocusSurface::Dark, std::max(1, frameWidth()));
    }
    return handled;
}

void MenuList::keyPressEvent(QKeyEvent* event) {
    if (IsMenuKey(*event)) {
        event->accept();
        emit menuRequested(keyboardMenuPos());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void MenuList::contextMenuEvent(QContextMenuEvent* event) {
    // The mouse's menu comes from the right button's press; a menu event of
    // another origin is the desktop's keyboard request.
    if (event->reason() == QContextMenuEvent::Mouse) {
        // Mouse-origin menu events are ignored so the menu is not asked for twice after a right
        // press.
        event->ignore();
        return;
    }
    event->accept();
    emit menuRequested(keyboardMenuPos());
}

}  // namespace tarvik::ui
