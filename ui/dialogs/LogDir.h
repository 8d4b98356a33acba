// The status window of long work: a title line, fifteen segments and a
// percentage. It draws what the progress arithmetic says and counts nothing.
#pragma once

#include <array>
#include <cstdint>

#include <QElapsedTimer>

#include "catalogue/progress.h"
#include "ui/dialogs/FramelessWindow.h"

class QLabel;

namespace tarvik::ui {

class MessageBoxes;

class LogDir : public FramelessWindow {
    Q_OBJECT

  public:
    explicit LogDir(MessageBoxes& boxes, QWidget* parent = nullptr);

    // Title line `capt`, window caption `headr`; empties the bar, shows "0%",
    // shows the window and gives it the focus. Also clears an earlier abort.
    // The window is on the screen, painted, when this returns.
    void ReSet(const QString& capt, const QString& headr);

    // Reports `sofar` of `total` (raising `total` to `sofar` when below);
    // lights segments and updates the percentage when it advanced. What
    // changed is on the screen when this returns: the callers run long loops
    // that do not let events through between calls.
    void DoBar(std::int64_t sofar, std::int64_t& total);

    // The caller's hide at the end of its work. A last state that reached the
    // screen only a moment ago stays up for kLastStateMs first, so that the
    // end of the work (the full bar) is seen rather than flashed.
    void finish();
    static constexpr int kLastStateMs = 250;

    // True once the user answered Yes to the close question; long work polls
    // it and stops, keeping what it has done.
    bool abortRequested() const { return abort_; }
    void clearAbort() { abort_ = false; }

    QLabel* Label1 = nullptr;
    QLabel* PCent = nullptr;
    // Segment i (1..15), named "Bar1".."Bar15".
    QWidget* Bar(int i) const { return bars_.at(static_cast<std::size_t>(i - 1)); }

  protected:
    // The close request (the platform's close key) asks whether to abort.
    void cancelAction() override;

  private:
    // Paints `region` (the whole window when empty) into the backing store and
    // hands it to the display now; a window that is not mapped yet is waited
    // for first.
    void paintNow(const QRegion& region = QRegion());

    MessageBoxes& boxes_;
    catalogue::ProgressMeter meter_;
    std::array<QWidget*, catalogue::ProgressMeter::kSegments> bars_{};
    bool abort_ = false;
    QElapsedTimer sinceChange_;  // since the last change reached the screen
};

}  // namespace tarvik::ui
