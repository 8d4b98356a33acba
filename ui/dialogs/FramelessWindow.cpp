/*
 * Sets up the chrome shared by the programme's windows. The constructor sets the window flags,
 * fixed size, icon, cursor and palette. paintEvent fills the back colour and then the background
 * picture. A left press on empty background drags the window, and the first show centres it. A
 * close request from the desktop is ignored and routed to cancelAction, which subclasses override.
 */
#include "ui/dialogs/FramelessWindow.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

#include "resources/artwork.h"
#include "ui/dialogs/DragWindow.h"
#include "ui/dialogs/WindowRegistry.h"

namespace tarvik::ui {

FramelessWindow::FramelessWindow(const QString& formName, const QString& caption, QSize size,
                                 Qt::WindowType type, QWidget* parent)
    : QWidget(parent, type | Qt::FramelessWindowHint) {
    setObjectName(formName);
    setWindowTitle(caption);
    setWindowIcon(art::AppIcon());
    setFixedSize(size);
    setCursor(art::ArrowCursor());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, art::BackColour());
    colours.setColor(QPalette::WindowText, art::LabelColour());
    setPalette(colours);
    // Automatic filling is off because paintEvent fills the whole rect itself.
    setAutoFillBackground(false);
}

void FramelessWindow::setBackground(std::function<QPixmap()> picture) {
    background_ = std::move(picture);
    update();
}

void FramelessWindow::setDragPlaces(const QList<QWidget*>& places) {
    InstallDragPlaces(this, places);
}

void FramelessWindow::joinEnableAll(WindowRegistry& registry, QWidget* focusFallback) {
    registry.join(objectName(), this, focusFallback);
}

void FramelessWindow::cancelAction() {
    hide();
}

void FramelessWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (background_) {
        // The picture is asked for on every paint and drawn at the origin, unscaled.
        painter.drawPixmap(0, 0, background_());
    }
}

void FramelessWindow::mousePressEvent(QMouseEvent* event) {
    // A press that a child (a label that is not a drag place) passed on is
    // not a press on the background.
    if (movable_ && event->button() == Qt::LeftButton &&
        childAt(event->position().toPoint()) == nullptr) {
        DragWindow(this, event->globalPosition());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FramelessWindow::showEvent(QShowEvent* event) {
    // placed_ makes centring happen only on the first show, so a window the user moved and then
    // hid comes back where it was.
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    QWidget::showEvent(event);
}

void FramelessWindow::closeEvent(QCloseEvent* event) {
    // The window stays; its own action decides whether it hides.
    event->ignore();
    if (isVisible()) {
        cancelAction();
    }
}

}  // namespace tarvik::ui
