// The status window's progress arithmetic: which segments are lit and which
// percentage is shown. The window draws what this says and nothing else.
#pragma once

#include <cstdint>
#include <string>

namespace tarvik::catalogue {

class ProgressMeter {
  public:
    static constexpr int kSegments = 15;

    struct Update {
        int litBars = 0;  // segments lit after this call (never fewer than before)
        bool percentChanged = false;
        std::string percentText;  // the label text, " 42%" (meaningful when percentChanged)
    };

    // Starts over: no segment lit, "0%" shown, the mark at 0.
    void ReSet();

    // Reports `sofar` of `total`; raises `total` to `sofar` when it is below.
    Update DoBar(std::int64_t sofar, std::int64_t& total);

    int litBars() const { return litBars_; }
    const std::string& percentText() const { return percentText_; }
    double percentMark() const { return percentMark_; }

  private:
    double percentMark_ = 0;
    int litBars_ = 0;
    std::string percentText_ = "0%";
};

// A progress bar that fills a box of `boxWidth` pixels from its left edge and
// is drawn again only when the whole percentage goes up: at most 101 times
// however many steps report, and the full box at 100 %.
class PercentBar {
  public:
    explicit PercentBar(int boxWidth) : boxWidth_(boxWidth) {}

    // Back to 0 % and an empty bar.
    void reset() { percent_ = 0; }

    // Reports `sofar` of `total` (beyond `total` counts as all of it); true
    // when the whole percentage went up, so that the bar must be drawn again.
    bool advance(std::uint64_t sofar, std::uint64_t total);

    int percent() const { return percent_; }
    // The bar's width now: 0 at 0 %, the whole box at 100 %.
    int width() const { return boxWidth_ * percent_ / 100; }

  private:
    int boxWidth_;
    int percent_ = 0;
};

}  // namespace tarvik::catalogue
