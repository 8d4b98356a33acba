// AddRemove: the copier header window. Adds the 512-byte header in front of
// the selected file's image (then offers to pad the image to a whole size),
// or removes it. Which of the two is offered is read from the file when the
// window opens, and read again when a button acts, so that a file changed
// meanwhile is refused rather than written at a stale offset. Every write is
// the core's: all or nothing.
#pragma once

#include "ui/ProgramWindow.h"

namespace tarvik::ui {

class FitLabel;
class PictureButton;

class AddRemove : public ProgramWindow {
    Q_OBJECT

  public:
    AddRemove(Session& session, Commands& commands);

    // The main window's copier header command: holds the main window, fills
    // the labels from the selected file and offers add or remove.
    void start();

    QLabel* Label1 = nullptr;           // "Current File"
    FitLabel* Label4 = nullptr;         // the selected file's name
    QLabel* Label3 = nullptr;           // "Smart Cart Header"
    FitLabel* Label6 = nullptr;         // the header state
    PictureButton* Command1 = nullptr;  // add
    PictureButton* Command2 = nullptr;  // remove
    PictureButton* Command3 = nullptr;  // Cancel

  protected:
    // A close from the desktop: the main window is given back as a whole,
    // but its commands stay as they are.
    void cancelAction() override;

  private:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    // Sets the state line and offers the button that fits it.
    void showState(const QString& state);
    // ActiveTool back to none, this window hidden, the main window back.
    void release();
};

}  // namespace tarvik::ui
