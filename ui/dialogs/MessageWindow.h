// The program's own message windows Warning and Error. A caller shows one,
// fills Msg line by line and waits until Result leaves -1 (0 Retry, 1 OK);
// while a message is up the other windows are disabled through EnableAll.
#pragma once

#include <functional>

#include <QStringList>
#include <QWidget>

class QLabel;

namespace tarvik::ui {

class PictureButton;

class MessageWindow : public QWidget {
    Q_OBJECT

  public:
    enum class Kind { Warning, Error };

    static constexpr int kPending = -1;
    static constexpr int kRetry = 0;
    static constexpr int kOk = 1;

    explicit MessageWindow(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }

    // -1 while a message is showing, then 0 (Retry) or 1 (OK) until the next show.
    int result() const { return result_; }

    // Runs Retry's action whatever Command1's visible and enabled state: Result 0.
    void pressCommand1();

    // The main window's EnableAll; called with false on every show and
    // activation, with true on the answer.
    void setEnableAll(std::function<void(bool)> enableAll);

    QLabel* Msg = nullptr;
    PictureButton* Command1 = nullptr;  // Retry: hidden from the start
    PictureButton* Command2 = nullptr;  // OK

  signals:
    // Emitted once per answer, after the window is hidden and Result is set.
    void answered(int result);

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void startShowing();
    void answer(int result);

    Kind kind_;
    int result_ = kOk;
    bool placed_ = false;
    bool answering_ = false;
    std::function<void(bool)> enableAll_;
};

// The whole caller protocol: disables Command1 when asked, shows the window,
// lets the activation happen, writes the lines (each followed by CR LF) and
// waits in a local event loop for the answer. Returns Result.
int ShowMessage(MessageWindow& window, const QStringList& lines, bool disableRetry);

}  // namespace tarvik::ui
