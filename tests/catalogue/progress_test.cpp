/*
 * Tests two progress displays: ProgressMeter, which lights up to 15 segments and shows a percent
 * label held back by a mark, and PercentBar, which redraws once per whole percent and scales that
 * percent to a pixel width. The table cases call DoBar in order after ReSet. For each call they
 * check the lit count, both in the returned update and in the meter, and the label and whether it
 * changed. They also check the total afterwards, because DoBar takes the total by reference and
 * can raise it. Full sweeps then count how many labels or redraws a whole run produces.
 */
#include "catalogue/progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvik::catalogue {
namespace {

// One DoBar call and what must hold right after it. The expected lit counts match floor(sofar × 15
// / total): 1 of 4 gives 3.75, so 3, and 54 of 100 gives 8.1, so 8.
struct Call {
    std::int64_t sofar;
    std::int64_t total;
    int litBars;          // after the call
    const char* percent;  // label after the call
    // True only when the call changes the label text, not merely the segments.
    bool changed;
    // The total argument as DoBar leaves it. When sofar exceeds it, it is raised to sofar, so 10
    // of 8 becomes 10 of 10 and shows 100%.
    std::int64_t totalAfter;
};

struct BarCase {
    const char* name;
    std::vector<Call> calls;  // made in order, directly after ReSet
};

class DoBarTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(DoBarTest, LightsSegmentsAndShowsPercent) {
    ProgressMeter meter;
    meter.ReSet();
    for (const Call& call : GetParam().calls) {
        // A fresh copy for each call, since DoBar may write through the reference.
        std::int64_t total = call.total;
        const auto update = meter.DoBar(call.sofar, total);
        SCOPED_TRACE(std::to_string(call.sofar) + "/" + std::to_string(call.total));
        EXPECT_EQ(update.litBars, call.litBars);
        // The count returned in the update and the count the meter keeps must agree.
        EXPECT_EQ(meter.litBars(), call.litBars);
        EXPECT_EQ(meter.percentText(), call.percent);
        EXPECT_EQ(update.percentChanged, call.changed);
        EXPECT_EQ(total, call.totalAfter);
    }
}

// The label shows a new value only once it reaches the mark. After " 50%" the mark sits at 54%, so
// 52 keeps " 50%" and 54 shows. Near the end the gaps shrink: after 93, 96 is held back, but 97,
// 98 and 100 each show. A zero total leaves the bare "0%" label with nothing lit. Lit segments
// never go out when sofar falls back from 90 to 10. The lambda names each instantiated test after
// its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoBarTest,
    ::testing::Values(
        BarCase{"nothing_done", {{0, 10, 0, "0%", false, 10}}},
        BarCase{"quarter_then_half", {{1, 4, 3, " 25%", true, 4}, {2, 4, 7, " 50%", true, 4}}},
        BarCase{"throttled_by_mark",
                {{50, 100, 7, " 50%", true, 100},
                 {52, 100, 7, " 50%", false, 100},
                 {54, 100, 8, " 54%", true, 100}}},
        BarCase{"sofar_above_total_raises_it", {{10, 8, 15, " 100%", true, 10}}},
        BarCase{"zero_total_changes_nothing", {{0, 0, 0, "0%", false, 0}}},
        BarCase{"near_the_end_every_point_shows",
                {{93, 100, 13, " 93%", true, 100},
                 {96, 100, 13, " 93%", false, 100},
                 {97, 100, 14, " 97%", true, 100},
                 {98, 100, 14, " 98%", true, 100},
                 {100, 100, 15, " 100%", true, 100}}},
        BarCase{"segments_never_go_out",
                {{90, 100, 13, " 90%", true, 100}, {10, 100, 13, " 90%", false, 100}}}),
    [](const auto& param) { return std::string(param.param.name); });

// Every step from 0 to 1000 of 1000. Labels appear at 1% and then every 4 points up to 93%, which
// is 24 labels. Four more follow at 97, 98, 99 and 100, giving 28. Index 23 is therefore the 93%
// label.
TEST(ProgressMeter, FullRunShowsTheThrottledSteps) {
    ProgressMeter meter;
    meter.ReSet();
    std::vector<std::string> shown;
    for (std::int64_t i = 0; i <= 1000; ++i) {
        std::int64_t total = 1000;
        if (meter.DoBar(i, total).percentChanged) {
            shown.push_back(meter.percentText());
        }
    }
    ASSERT_EQ(shown.size(), 28u);  // 1, 5, 9, ..., 93, 97, 98, 99, 100
    EXPECT_EQ(shown.front(), " 1%");
    EXPECT_EQ(shown[1], " 5%");
    EXPECT_EQ(shown[23], " 93%");
    EXPECT_EQ(shown.back(), " 100%");
    EXPECT_EQ(meter.litBars(), ProgressMeter::kSegments);
}

TEST(ProgressMeter, ReSetStartsOver) {
    ProgressMeter meter;
    std::int64_t total = 2;
    meter.DoBar(2, total);
    meter.ReSet();
    EXPECT_EQ(meter.litBars(), 0);
    EXPECT_EQ(meter.percentText(), "0%");
    EXPECT_EQ(meter.percentMark(), 0);
    total = 4;
    EXPECT_EQ(meter.DoBar(1, total).litBars, 3);
}

// Width is the percent scaled to the 161-pixel box, rounded down. 1% gives 1.61, so 1; 50% gives
// 80.5, so 80; 99% gives 159. Only 100% fills all 161. A smaller sofar after 500, sofar past the
// total, and a zero total neither redraw nor change the percent or width. reset() clears the
// width.
TEST(PercentBar, DrawsOncePerWholePercentAndFillsTheBoxAtTheEnd) {
    const struct {
        const char* what;
        std::uint64_t sofar;
        std::uint64_t total;
        bool redraw;  // the whole percentage went up
        int percent;  // after the call
        int width;    // in a 161-pixel box
    } steps[] = {
        {"nothing yet", 0, 1000, false, 0, 0},         {"below one percent", 9, 1000, false, 0, 0},
        {"one percent", 10, 1000, true, 1, 1},         {"still one percent", 19, 1000, false, 1, 1},
        {"a jump", 500, 1000, true, 50, 80},           {"never back", 100, 1000, false, 50, 80},
        {"almost", 999, 1000, true, 99, 159},          {"all of it", 1000, 1000, true, 100, 161},
        {"past the end", 1200, 1000, false, 100, 161}, {"no total", 5, 0, false, 100, 161},
    };
    PercentBar bar(161);
    for (const auto& s : steps) {
        EXPECT_EQ(bar.advance(s.sofar, s.total), s.redraw) << s.what;
        EXPECT_EQ(bar.percent(), s.percent) << s.what;
        EXPECT_EQ(bar.width(), s.width) << s.what;
    }
    bar.reset();
    EXPECT_EQ(bar.width(), 0);
}

// Steps of 3 are far below one percent of 123457, which is about 1235, so the loop passes through
// every whole percent and redraws exactly once for each, 100 times. The loop ends exactly on
// kTotal (1 + 3 × 41152), so the extra call repeats 100% and must add no redraw.
TEST(PercentBar, ManySmallStepsRedrawAtMostOncePerPercent) {
    PercentBar bar(161);
    int redraws = 0;
    constexpr std::uint64_t kTotal = 123457;
    for (std::uint64_t sofar = 1; sofar <= kTotal; sofar += 3) {
        redraws += bar.advance(sofar, kTotal) ? 1 : 0;
    }
    redraws += bar.advance(kTotal, kTotal) ? 1 : 0;
    EXPECT_EQ(redraws, 100);
    EXPECT_EQ(bar.width(), 161);
}

}  // namespace
}  // namespace tarvik::catalogue
