/*
 * Holds two progress calculators. ProgressMeter turns a count into lit segments out of kSegments
 * and a percentage label, and changes the label only when the percentage passes a mark kept up to
 * three points ahead. PercentBar keeps only the whole percentage and reports when it rises.
 */
#include "catalogue/progress.h"

#include <cmath>
#include <cstdio>

namespace tarvik::catalogue {

void ProgressMeter::ReSet() {
    percentMark_ = 0;
    litBars_ = 0;
    percentText_ = "0%";
}

ProgressMeter::Update ProgressMeter::DoBar(std::int64_t sofar, std::int64_t& total) {
    // The caller's total is raised through the reference, so the fraction never exceeds 1.
    if (sofar > total) {
        total = sofar;
    }
    Update update;
    // With sofar or total at zero, nothing changes: the update carries the current segments and
    // label with percentChanged false.
    if (sofar != 0 && total != 0) {
        const double fraction = static_cast<double>(sofar) / static_cast<double>(total);
        // For example 7 of 20 gives a fraction of 0.35, floor(5.25) = 5 segments and 35 percent.
        const auto bars = static_cast<int>(std::floor(fraction * kSegments));
        const double percent = std::floor(fraction * 100);
        // Segments only grow, only when the percentage also passed the mark, and never beyond
        // kSegments.
        if (bars > 0 && percent > percentMark_ && litBars_ < bars) {
            litBars_ = bars > kSegments ? kSegments : bars;
        }
        if (percent > percentMark_) {
            // The next update must pass the mark by more than 3 points, except
            // near the end, where every point shows.
            percentMark_ = percent + 3 > 96 ? percent : percent + 3;
            char text[24];
            // The label starts with a space (" 35%"), unlike the "0%" that ReSet sets.
            std::snprintf(text, sizeof text, " %lld%%", static_cast<long long>(percent));
            percentText_ = text;
            update.percentChanged = true;
        }
    }
    update.litBars = litBars_;
    update.percentText = percentText_;
    return update;
}

bool PercentBar::advance(std::uint64_t sofar, std::uint64_t total) {
    if (total == 0) {
        return false;
    }
    // For example 1 of 3 gives 33. Anything at or beyond the total gives 100.
    const std::uint64_t whole = sofar >= total ? 100 : sofar * 100 / total;
    // Returns false for an unchanged percentage; since percent_ starts at 0, a 0 % report never
    // asks for a redraw.
    if (static_cast<int>(whole) <= percent_) {
        return false;
    }
    percent_ = static_cast<int>(whole);
    return true;
}

}  // namespace tarvik::catalogue
