// The program's own message windows Warning and Error. A caller shows one,
// fills Msg line by line and waits until Result leaves -1 (0 for Command1,
// 1 for Command2); while a message is up the other windows are disabled
// through EnableAll. All of this is one call, ShowMessage, for every caller.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "ui/dialogs/FramelessWindow.h"

class QLabel;

namespace tarvik::ui {

class PictureButton;

class MessageWindow : public FramelessWindow {
    Q_OBJECT

  public:
    enum class Kind { Warning, Error };

    static constexpr int kPending = -1;
    static constexpr int kRetry = 0;  // Command1: "Retry", or a question's first answer
    static constexpr int kOk = 1;     // Command2: "OK", or a question's second answer

    explicit MessageWindow(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }

    // -1 while a message is showing, then 0 (Command1) or 1 (Command2) until the next show.
    int result() const { return result_; }

    // Runs Command1's action whatever its visible and enabled state: Result 0.
    void pressCommand1();

    // The program's EnableAll; called with false on every show and
    // activation, with true on the answer.
    void setEnableAll(std::function<void(bool)> enableAll);

    QLabel* Msg = nullptr;
    PictureButton* Command1 = nullptr;  // "Retry": hidden unless a question shows it
    PictureButton* Command2 = nullptr;  // "OK"

  signals:
    // Emitted once per answer, after the window is hidden and Result is set.
    void answered(int result);

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A close request from the desktop answers as Command2 does, so that no
    // caller is left waiting and the windows come back.
    void cancelAction() override;

  private:
    void startShowing();
    void answer(int result);

    Kind kind_;
    int result_ = kOk;
    bool answering_ = false;
    std::function<void(bool)> enableAll_;
};

// The faces of a message's two buttons. By default each keeps its own:
// Command1 "Retry", hidden as it always is, and Command2 "OK". A question
// names both faces: Command1 then shows, enabled, beside Command2 for this
// message only, and the window's own faces and Command1's state come back
// after the answer.
struct MessageFaces {
    QString command1;  // Result 0; empty: Command1 stays hidden
    QString command2;  // Result 1; empty: "OK"

    // "Yes" (Result 0) and "No" (Result 1).
    static MessageFaces YesNo();
};

// The whole caller protocol: disables Command1 first when asked (it stays
// disabled for later messages, as callers expect), shows the window, lets the
// activation happen, writes the lines (each followed by CR LF), waits in a
// local event loop for the answer and gives the activation back to the
// window that had it. Returns Result.
int ShowMessage(MessageWindow& window, const QStringList& lines, bool disableRetry,
                const MessageFaces& faces = {});

}  // namespace tarvik::ui
