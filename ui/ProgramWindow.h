// The base of the program's windows other than the main window and the
// message and status windows: the frameless chrome (FramelessWindow), the
// shared state and the command state it is given, and its place in
// EnableAll under its form name, taken when it is created.
//
// A window is created on first use by Commands::window<W>(), which passes
// (Session&, Commands&); it is hidden between uses and lives to the end of
// the run. A window never includes another window's header: it reaches the
// selected file through session().selected(), asks the main window to show
// the file again with session().markPanelStale(), and shows its messages
// with ShowMessage(commands().error(), ...). Its words come from ui/Texts.h.
//
//     class CheckS : public ProgramWindow {
//       public:
//         CheckS(Session& session, Commands& commands)
//             : ProgramWindow(session, commands, QStringLiteral("CheckS"),
//                             texts::checks::kCaption, QSize(310, 180)) {
//             setBackground([] { return art::WindowBackground({310, 180}); });
//             // controls ...
//             setEscapeButton(Command2);  // Escape answers No
//         }
//         void start() { commands().TarvikOn(false); showInFront(); }
//       protected:
//         void cancelAction() override { No_Click(); }
//     };
#pragma once

#include "ui/Commands.h"
#include "ui/Session.h"
#include "ui/dialogs/FramelessWindow.h"

class QAbstractButton;

namespace tarvik::ui {

class PictureButton;
namespace texts {
struct ButtonText;
}

class ProgramWindow : public FramelessWindow {
    Q_OBJECT

  public:
    Session& session() const { return session_; }
    Commands& commands() const { return commands_; }

    // Shows the window in front of the others with the focus (centred the
    // first time).
    void showInFront();

    // The main window, once it exists; else null.
    QWidget* mainWindow() const;

    // What a tool window does when it lets go of the main window: enables it
    // as a whole, shows it when it is not visible and gives it the focus.
    void returnToMain();

  protected:
    ProgramWindow(Session& session, Commands& commands, const QString& formName,
                  const QString& caption, QSize size, Qt::WindowType type = Qt::Window);

    // A picture button of this window with its object name, its face and
    // tooltip, at its place.
    PictureButton* addButton(const char* name, const texts::ButtonText& text, QRect place);

    // The window's way out (its No, Cancel or close button): Escape clicks
    // it, from whichever control of the window has the focus, as long as it
    // is shown and enabled.
    void setEscapeButton(QAbstractButton* button) { escapeButton_ = button; }

    // The first time it shows, the window stands over the middle of the main
    // window (when that is on the screen) rather than the screen's.
    void placeOverMainFirst() { overMainFirst_ = true; }

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    Session& session_;
    Commands& commands_;
    QAbstractButton* escapeButton_ = nullptr;
    bool overMainFirst_ = false;
};

}  // namespace tarvik::ui
