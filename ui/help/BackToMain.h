// What closing the help or About window does, the same for both: the main
// window's controls come back on, no tool holds it any more, the window
// hides and the main window is shown again with the focus.
#pragma once

namespace tarvik::ui {

class ProgramWindow;

void BackToMain(ProgramWindow& window);

}  // namespace tarvik::ui
