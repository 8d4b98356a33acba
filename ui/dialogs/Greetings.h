// v0ez1: the greetings window that the "-v0ez" start-up option shows before
// the main window. A picture, a spot to grab it by and an exit area that a
// right click closes; it keeps no other state.
#pragma once

#include "ui/dialogs/FramelessWindow.h"

namespace tarvik::ui {

class Greetings : public FramelessWindow {
    Q_OBJECT

  public:
    explicit Greetings(QWidget* parent = nullptr);

    QWidget* Image2 = nullptr;  // a small grab spot with the large pointing hand
    QWidget* Image3 = nullptr;  // the exit area: a right click hides the window
};

}  // namespace tarvik::ui
