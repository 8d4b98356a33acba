// The chrome every window of the program shares: no border and no title bar,
// a fixed size, the back colour and label colour, a background picture
// painted in paintEvent, the program's arrow cursor, moving the window with a
// left press on its background and on the places the window names, centring
// on the screen the first time it shows, joining EnableAll under its form
// name, and a close request from the desktop mapped to the window's own
// cancel action. A window class holds only its controls and its behaviour.
//
//     class CheckS : public FramelessWindow {          // or ProgramWindow
//         CheckS() : FramelessWindow("CheckS", "Tarvik - CheckSum", {320, 200}) {
//             setBackground([] { return art::WindowBackground({320, 200}, "CheckSum"); });
//             setDragPlaces({Label1});                  // the window-drag table's places
//         }
//         void cancelAction() override { No_Click(); }  // what closing from the desktop does
//     };
#pragma once

#include <functional>

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

namespace tarvik::ui {

class WindowRegistry;

class FramelessWindow : public QWidget {
    Q_OBJECT

  public:
    // `formName` is the window's object name and its name for EnableAll;
    // `caption` is what the taskbar shows. `type` is Qt::Window for a window
    // listed in the taskbar, Qt::Tool for one that is not.
    FramelessWindow(const QString& formName, const QString& caption, QSize size,
                    Qt::WindowType type = Qt::Window, QWidget* parent = nullptr);

    // The picture painted over the back colour, asked for at every paint
    // (the artwork draws each picture once per run and keeps it).
    void setBackground(std::function<QPixmap()> picture);

    // Left presses on these widgets move the window too. The background
    // always does (unless the window is not movable); a press on any other
    // child, a plain label included, does not.
    void setDragPlaces(const QList<QWidget*>& places);

    // A window that cannot be moved at all (the status window).
    void setMovable(bool movable) { movable_ = movable; }

    // Joins EnableAll under the form name; `focusFallback` takes the focus
    // when EnableAll(true) finds the control that had it gone.
    void joinEnableAll(WindowRegistry& registry, QWidget* focusFallback = nullptr);

  protected:
    // What a close request from the desktop does (a key combination, the
    // taskbar): the window's own cancel action. The default hides the window.
    virtual void cancelAction();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    std::function<QPixmap()> background_;
    bool movable_ = true;
    bool placed_ = false;
};

}  // namespace tarvik::ui
