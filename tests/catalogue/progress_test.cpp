#include "catalogue/progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvik::catalogue {
namespace {

struct Call {
    std::int64_t sofar;
    std::int64_t total;
    int litBars;          // after the call
    const char* percent;  // label after the call
    bool changed;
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
        std::int64_t total = call.total;
        const auto update = meter.DoBar(call.sofar, total);
        SCOPED_TRACE(std::to_string(call.sofar) + "/" + std::to_string(call.total));
        EXPECT_EQ(update.litBars, call.litBars);
        EXPECT_EQ(meter.litBars(), call.litBars);
        EXPECT_EQ(meter.percentText(), call.percent);
        EXPECT_EQ(update.percentChanged, call.changed);
        EXPECT_EQ(total, call.totalAfter);
    }
}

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

}  // namespace
}  // namespace tarvik::catalogue
