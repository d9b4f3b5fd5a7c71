#include <gtest/gtest.h>

#include "platform/ui/Text.hpp"
#include "support/TestSupport.hpp"

using platform::Date;
using platform::DateInterval;
using platform::Text;
using platform::View;

namespace {

const Date t0 = testsupport::referenceDate();

struct RenderCase {
    const char* name;
    Text text;
    double secondsAfterT0;  // the moment rendered
    const char* expected;
};

const DateInterval twentyFiveMinutes(t0, 25 * 60.0);

const RenderCase renderCases[] = {
    {"Verbatim", Text::verbatim("Deep work"), 0, "Deep work"},
    {"TimerAtReference", Text::timer(t0), 0, "0:00"},
    {"TimerCountsUpWholeSeconds", Text::timer(t0), 65.9, "1:05"},
    {"TimerToFutureShowsDistance", Text::timer(t0 + 65), 0, "1:05"},
    {"TimerPastAnHour", Text::timer(t0), 3600 + 62, "1:01:02"},
    {"TimerPastADay", Text::timer(t0), 26 * 3600 + 5, "26:00:05"},
    {"CountdownMidway", Text::timerInterval(twentyFiveMinutes), 600, "15:00"},
    {"CountdownBeforeStartShowsFull", Text::timerInterval(twentyFiveMinutes), -100, "25:00"},
    {"CountdownAtEnd", Text::timerInterval(twentyFiveMinutes), 1500, "0:00"},
    {"CountdownStopsAtEnd", Text::timerInterval(twentyFiveMinutes), 4000, "0:00"},
    {"CountUpMidway", Text::timerInterval(twentyFiveMinutes, std::nullopt, false), 61, "1:01"},
    {"CountUpStopsAtEnd", Text::timerInterval(twentyFiveMinutes, std::nullopt, false), 4000, "25:00"},
    {"PausedCountdownShowsPauseMoment", Text::timerInterval(twentyFiveMinutes, t0 + 300), 1000, "20:00"},
    {"PausedCountUpShowsPauseMoment", Text::timerInterval(twentyFiveMinutes, t0 + 300, false), 1000, "5:00"},
    {"PausedAfterEndIsClamped", Text::timerInterval(twentyFiveMinutes, t0 + 9000), 9000, "0:00"},
    {"HoursShown", Text::timerInterval(DateInterval(t0, 2 * 3600.0 + 5)), 0, "2:00:05"},
    {"HoursHiddenMinutesRunOn", Text::timerInterval(DateInterval(t0, 2 * 3600.0 + 5), std::nullopt, true, false), 0,
     "120:05"},
    {"HoursShownButUnderAnHour", Text::timerInterval(DateInterval(t0, 3599.0)), 0, "59:59"},
};

class TextRenderTests : public ::testing::TestWithParam<RenderCase> {};

TEST_P(TextRenderTests, ShowsTheValueAtTheMoment) {
    const auto& c = GetParam();
    EXPECT_EQ(c.text.renderedString(t0 + c.secondsAfterT0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextRenderTests, ::testing::ValuesIn(renderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextTests, EachKindCarriesItsPayload) {
    auto plain = Text::verbatim("Rest");
    EXPECT_EQ(plain.kind(), Text::Kind::verbatim);
    ASSERT_TRUE(plain.verbatimContent());
    EXPECT_EQ(*plain.verbatimContent(), "Rest");
    EXPECT_FALSE(plain.timerContent());

    auto timer = Text::timer(t0 + 30);
    EXPECT_EQ(timer.kind(), Text::Kind::timer);
    ASSERT_TRUE(timer.timerContent());
    EXPECT_EQ(timer.timerContent()->reference, t0 + 30);
    EXPECT_FALSE(timer.timerIntervalContent());

    auto interval = Text::timerInterval(twentyFiveMinutes);
    EXPECT_EQ(interval.kind(), Text::Kind::timerInterval);
    ASSERT_TRUE(interval.timerIntervalContent());
    // The platform's defaults: running, counting down, hours shown.
    EXPECT_EQ(*interval.timerIntervalContent(), (Text::TimerInterval{twentyFiveMinutes, std::nullopt, true, true}));
    EXPECT_FALSE(interval.verbatimContent());
}

TEST(TextTests, ViewNodeDescribesTheContentAndReadsBack) {
    const Text texts[] = {
        Text::verbatim("Focus: 25 min"),
        Text::timer(t0 + 0.1),
        Text::timerInterval(DateInterval(t0 + 0.3, t0 + 1500.7), t0 + 12.345678901, false, false),
        Text::timerInterval(twentyFiveMinutes),
    };
    for (const auto& text : texts) {
        View view = text;
        EXPECT_EQ(view.type(), "Text");
        EXPECT_TRUE(view.children().empty());
        EXPECT_EQ(Text::fromView(view), text) << view.attribute("content").value_or("?");
    }

    View timer = Text::timer(t0);
    EXPECT_EQ(timer.attribute("content"), "timer");
    EXPECT_EQ(timer.attribute("reference"), "736245000");
    View interval = Text::timerInterval(twentyFiveMinutes, t0 + 60, true, false);
    EXPECT_EQ(interval.attribute("content"), "timerInterval");
    EXPECT_EQ(interval.attribute("end"), "736246500");
    EXPECT_EQ(interval.attribute("pauseTime"), "736245060");
    EXPECT_EQ(interval.attribute("countsDown"), "true");
    EXPECT_EQ(interval.attribute("showsHours"), "false");
    EXPECT_EQ(View(Text::timerInterval(twentyFiveMinutes)).attribute("pauseTime"), std::nullopt);
}

TEST(TextTests, FromViewRefusesOtherNodesAndUnreadableAttributes) {
    const View::Attributes interval = {
        {"content", "timerInterval"}, {"start", "0"}, {"end", "5"}, {"countsDown", "true"}, {"showsHours", "true"}};
    auto intervalWith = [&](const std::string& name, const std::string& value) {
        auto attributes = interval;
        attributes[name] = value;
        return View::make("Text", attributes);
    };
    ASSERT_TRUE(Text::fromView(View::make("Text", interval)));

    const View refused[] = {
        View::make("Image", {{"content", "verbatim"}, {"verbatim", "x"}}),
        View::make("Text", {{"verbatim", "x"}}),
        View::make("Text", {{"content", "marquee"}}),
        View::make("Text", {{"content", "timer"}, {"reference", "soon"}}),
        View::make("Text", {{"content", "timer"}, {"reference", "12abc"}}),
        View::make("Text", {{"content", "timer"}, {"reference", "inf"}}),
        intervalWith("start", "10"),  // after the end
        intervalWith("countsDown", "yes"),
        intervalWith("showsHours", ""),
        intervalWith("pauseTime", ""),
    };
    for (const auto& view : refused) EXPECT_FALSE(Text::fromView(view)) << ::testing::PrintToString(view.attributes());
}

}  // namespace
