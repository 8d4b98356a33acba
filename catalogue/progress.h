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

}  // namespace tarvik::catalogue
