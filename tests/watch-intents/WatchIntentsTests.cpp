// The watch deliverables' build of the intent definition and of the
// start-to-focus and focus-widget handlers, compiled against Pellitor.
#include <gtest/gtest.h>

#ifndef DORVANE_WATCH
#error "these tests check the watch build"
#endif

#include "core/Intents/StartToFocusIntentHandler.hpp"
#include "core/Intents/ViewFocusWidgetIntentHandler.hpp"
#include "shared/WidgetDatabase.hpp"
#include "support/IntentTestSupport.hpp"

using namespace dorvane;
using platform::INIntentResponseCode;
using platform::PlistDictionary;

namespace {

class WatchIntentsTests : public testsupport::IntentTest {
protected:
    void SetUp() override {
        IntentTest::SetUp();
        platform::SystemInfo::setSystem("watchOS", platform::OperatingSystemVersion{9, 0, 0});
    }
};

}  // namespace

// No deliverable writes the watch's intent tag list: nothing is offered.
TEST_F(WatchIntentsTests, NothingIsOfferedWhileNoTagListIsWritten) {
    StartToFocusIntentHandler start;
    ViewFocusWidgetIntentHandler focus;
    EXPECT_FALSE(start.provideTagOptionsCollection(StartToFocusIntent()));
    EXPECT_FALSE(start.provideTagOptions(StartToFocusIntent()));
    EXPECT_FALSE(focus.provideTagsOptionsCollection(ViewFocusWidgetIntent()));
    EXPECT_FALSE(ViewFocusWidgetIntentHandler::defaultTags());
    EXPECT_TRUE(focus.provideChartTagsOptionsCollection(FocusTimeOfDaysConfigurationIntent())->allItems().empty());

    // The handlers read the same key as the phone's.
    IntentDatabase::setTags({testsupport::tag("a", "A")});
    EXPECT_EQ(start.provideTagOptionsCollection(StartToFocusIntent())->allItems(), std::vector{IntentTag("a", "A")});
}

// The phone's system-version conditions do not apply on the watch.
TEST_F(WatchIntentsTests, TheWatchAlwaysTakesTheFullPath) {
    StartToFocusIntent intent;
    intent.setTag(IntentTag("a", "A"));
    intent.setFocusMode(static_cast<IntentFocusMode>(2));
    intent.setDuration(platform::Number(2700));
    auto response = StartToFocusIntentHandler().handle(intent);
    EXPECT_EQ(response.code(), INIntentResponseCode::continueInApp);
    ASSERT_TRUE(response.userActivity());
    EXPECT_EQ(response.userActivity()->activityType(), "app.dorvane.startToFocus");
    EXPECT_EQ(response.userActivity()->userInfo(),
              (PlistDictionary{{"tagId", "a"}, {"focusMode", 2}, {"duration", 2700}}));

    auto week = FocusWidgetTag("a", "A").withDateRange(DateRange::weekly);
    EXPECT_EQ(week.identifier(), "[W]a");
    EXPECT_EQ(week.tagID(), "a");
    EXPECT_EQ(week.dateRange(), DateRange::weekly);
    auto item = ScreenTimeWidgetDataType("sleepTime", "Sleep Time").withDateRange(DateRange::weekly);
    EXPECT_EQ(item.identifier(), "[W]sleepTime");
    EXPECT_EQ(item.dataID(), "sleepTime");
}

TEST_F(WatchIntentsTests, FocusConfigurationsContinueInTheApplication) {
    ViewFocusWidgetIntentHandler handler;
    FocusTimeOfDaysConfigurationIntent intent;
    intent.setChartTags(handler.defaultChartTags(intent));
    auto response = handler.handle(intent);
    EXPECT_EQ(response.code(), INIntentResponseCode::continueInApp);
    EXPECT_EQ(response.userActivity()->activityType(), "app.dorvane.viewFocusWeeklyDataType");
    EXPECT_EQ(response.userActivity()->userInfo(), (PlistDictionary{{"tagId", "[W]total"}}));
    EXPECT_EQ(handler.handle(FocusSummaryConfigurationIntent()).userActivity()->activityType(),
              "app.dorvane.todayFocus");

    // The watch donates these two intents; both build and archive here.
    ScreenTimeOfDaysConfigurationIntent donated;
    donated.setChartItems(std::vector{ScreenTimeWidgetDataType("pickups", "Pickups").withDateRange(DateRange::weekly)});
    EXPECT_EQ(donated.archive().at("$class"), platform::PropertyList("ScreenTimeOfDaysConfigurationIntent"));
}
