// The name editor on the main window's panel: the game name line is replaced
// by a text box with Save and Cancel beside it. Save and Cancel act when they
// receive the focus (a click, or the keyboard moving it there); the focus
// going anywhere else closes the editor without writing. A name is limited to
// what the header holds: 16 characters (15 on a Color Game Boy image, whose
// flag byte follows the name) of the header's character set, Windows-1252;
// anything else is refused at the key press, and a paste is cut at the limit.
// After a successful save the checksum repair is offered.
#pragma once

#include <QObject>
#include <QString>

#include "ui/Commands.h"
#include "ui/Session.h"

class QAbstractButton;
class QKeyEvent;
class QLineEdit;

namespace tarvik::ui {

class FitLabel;

class NameEditor : public QObject {
    Q_OBJECT

  public:
    // The main window's controls the editor works with.
    struct Controls {
        FitLabel* Label15 = nullptr;  // the panel's game name line
        QLineEdit* TextName = nullptr;
        QAbstractButton* NameOk = nullptr;
        QAbstractButton* NameCancel = nullptr;
        QAbstractButton* Command1 = nullptr;  // the rename command
    };

    NameEditor(Session& session, Commands& commands, const Controls& controls, QWidget* window);

    // The rename command: opens the editor on the selected file's name, or
    // says "File is incorrect!" when the file is no image of 32,768 bytes or more.
    void Command1_Click();

    bool editing() const { return editing_; }
    // The longest name the open editor takes: 16, or 15 on a colour image.
    int NameLimit() const { return nameLimit_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // True when the key press is refused (and says why).
    bool refuseKey(const QKeyEvent& key);
    // Back to the name line; nothing is written.
    void closeEditor();
    void save(const QString& name);
    void cancel();
    // What the focus reaching `to` does once the editor has lost it.
    void focusMovedTo(const QWidget* to);

    Session& session_;
    Commands& commands_;
    Controls c_;
    QWidget* window_;
    bool editing_ = false;
    int nameLimit_ = 16;
};

}  // namespace tarvik::ui
