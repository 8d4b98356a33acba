// The main window's lists: the windows' dark colours, a visible focus, and a
// popup menu asked for with the right button or from the keyboard (the Menu
// key or Shift+F10, as on every desktop).
#pragma once

#include <QListWidget>
#include <QPalette>

namespace tarvik::ui {

class MenuList : public QListWidget {
    Q_OBJECT

  public:
    explicit MenuList(QWidget* parent = nullptr);

    // Where a menu asked for from the keyboard opens: under the current
    // entry, or at the top of the list when there is none.
    QPoint keyboardMenuPos() const;

  signals:
    // The right button went down at `globalPos`, or the keyboard asked for
    // the menu (then `globalPos` is keyboardMenuPos()).
    void menuRequested(const QPoint& globalPos);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// The colours of the windows' lists (drive, directory and file lists) over
// `base`: label-coloured text on the back colour, a blue highlight.
QPalette ListColours(const QPalette& base);

// True for the keys that open the focused control's popup menu.
bool IsMenuKey(const QKeyEvent& event);

}  // namespace tarvik::ui
