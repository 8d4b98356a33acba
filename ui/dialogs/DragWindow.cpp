#include "ui/dialogs/DragWindow.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace tarvik::ui {

namespace {

// Follows the mouse until the button is released, for platforms whose window
// manager cannot move a window for us (and for the offscreen tests). It
// watches the whole application because the press usually went to a child
// widget, which then receives the moves.
class MouseFollower : public QObject {
  public:
    MouseFollower(QWidget* window, const QPointF& pressGlobal)
        : QObject(qApp),
          window_(window),
          pressGlobal_(pressGlobal),
          startPos_(window->pos()),
          // The logo moves the window with the middle button too: follow
          // whichever button started the move.
          buttons_(QGuiApplication::mouseButtons() != Qt::NoButton ? QGuiApplication::mouseButtons()
                                                                   : Qt::LeftButton) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseMove: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                if (window_.isNull() || !(mouse->buttons() & buttons_)) {
                    finish();
                    return false;
                }
                const QPointF delta = mouse->globalPosition() - pressGlobal_;
                window_->move(startPos_ + delta.toPoint());
                return true;
            }
            case QEvent::MouseButtonRelease:
                if (buttons_.testFlag(static_cast<QMouseEvent*>(event)->button())) {
                    finish();
                }
                return false;
            default:
                return QObject::eventFilter(watched, event);
        }
    }

  private:
    void finish() {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> window_;
    QPointF pressGlobal_;
    QPoint startPos_;
    Qt::MouseButtons buttons_;
};

class DragPlaces : public QObject {
  public:
    DragPlaces(QWidget* window) : QObject(window), window_(window) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) {
            return false;
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        // A press that a child ignored travels on to its parent; only a press
        // on the place itself counts, so a control that is not a place never
        // starts a move through the background behind it.
        if (auto* place = qobject_cast<QWidget*>(watched);
            place != nullptr && place->childAt(mouse->position().toPoint()) != nullptr) {
            return false;
        }
        DragWindow(window_, mouse->globalPosition());
        return true;
    }

  private:
    QWidget* window_;
};

}  // namespace

void DragWindow(QWidget* window) {
    DragWindow(window, QCursor::pos());
}

void DragWindow(QWidget* window, const QPointF& pressGlobal) {
    if (window == nullptr) {
        return;
    }
    QWidget* top = window->window();
    if (QWindow* handle = top->windowHandle(); handle != nullptr && handle->startSystemMove()) {
        return;
    }
    new MouseFollower(top, pressGlobal);
}

void InstallDragPlaces(QWidget* window, const QList<QWidget*>& places) {
    auto* filter = new DragPlaces(window);
    for (QWidget* place : places) {
        if (place != nullptr) {
            place->installEventFilter(filter);
        }
    }
}

void CentreOnScreen(QWidget* window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
        QRect frame(QPoint(), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

}  // namespace tarvik::ui
