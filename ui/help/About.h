// About: the product's name, its credits and two links, one to the maker's
// web page and one that starts a new e-mail to the maker. Opening it locks
// the main window's controls; closing it unlocks them.
#pragma once

#include "ui/ProgramWindow.h"

class QAbstractButton;

namespace tarvik::ui {

class PictureButton;

class About : public ProgramWindow {
    Q_OBJECT

  public:
    About(Session& session, Commands& commands);

    // The About menu item: the main window's controls off, the window in
    // front with the focus.
    void start();

    // The close button: the main window's controls on, no tool, hidden.
    void Command8_Click();
    // The web page: both windows minimised, then the page handed to the
    // desktop. When the desktop opens nothing, both windows come back and
    // the Error window says so.
    void Image1_Click();
    // A new e-mail to the maker, handed to the desktop; nothing is minimised.
    void Image3_Click();

    PictureButton* Command8 = nullptr;  // close
    QAbstractButton* Image1 = nullptr;  // the web page link
    QAbstractButton* Image3 = nullptr;  // the e-mail link

  protected:
    // Closing from the desktop does what the close button does.
    void cancelAction() override;
};

}  // namespace tarvik::ui
