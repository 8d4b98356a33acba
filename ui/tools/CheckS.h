// CheckS: the checksum repair. The window asks Yes or No; Yes repairs the
// header checksum and the global checksum of the selected file through the
// core (only the bytes that differ are written), with the status window
// showing the sum's progress and the main window disabled meanwhile, and
// then has the panel decoded again. Do_CkSum runs the repair without asking
// (the IPS patch does, when its box is ticked).
#pragma once

#include "ui/ProgramWindow.h"

namespace tarvik::ui {

class PictureButton;

class CheckS : public ProgramWindow {
    Q_OBJECT

  public:
    CheckS(Session& session, Commands& commands);

    // The main window's checksum command (and the rename and attempt repair
    // after their work): locks the main window's commands and asks.
    void start();

    // The repair of both checksums of the selected file, read from the file
    // now, with the status window; then the main window's commands are
    // unlocked and the panel decoded again. A failure shows the Error window.
    void Do_CkSum();

    PictureButton* Command1 = nullptr;  // "Yes"
    PictureButton* Command2 = nullptr;  // "No"

  protected:
    // A close from the desktop answers No.
    void cancelAction() override;

  private:
    void Command1_Click();
    void Command2_Click();
};

}  // namespace tarvik::ui
