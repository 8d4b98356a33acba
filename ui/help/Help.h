// Help: the program's own help, one topic at a time. The header button
// shows the topic's header picture and opens the topic menu; the label below
// holds the topic's text. The window is not modal: the main window stays
// usable while it is open.
#pragma once

#include <cstddef>

#include "ui/ProgramWindow.h"

class QLabel;
class QMenu;

namespace tarvik::ui {

class PictureButton;

class Help : public ProgramWindow {
    Q_OBJECT

  public:
    Help(Session& session, Commands& commands);

    // Opens the window: its caption follows the main window's, it comes to
    // the front with the focus, and it shows what it showed before.
    void start();

    // Shows topic `index` of texts::help::Topics() (menu order): the header
    // picture on Command1, then Label1 emptied and written line by line.
    void showTopic(std::size_t index);

    // The close button: the main window's controls on, no tool, hidden.
    void Command2_Click();

    PictureButton* Command1 = nullptr;  // the header: opens mnuhelp
    PictureButton* Command2 = nullptr;  // close
    QLabel* Label1 = nullptr;           // the topic's text
    QMenu* mnuhelp = nullptr;           // the topics

  protected:
    // Closing from the desktop does what the close button does.
    void cancelAction() override;
};

}  // namespace tarvik::ui
