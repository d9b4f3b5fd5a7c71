/*
 * Tests the intent handlers that build widget configuration choices, their defaults and the
 * responses that open the app. Results are compared as "identifier|display" strings built by the
 * helpers in the anonymous namespace. Before calling a handler, each test sets the device, the
 * system version or the tag lists stored in app-group storage, and the expected results change
 * with that state. The tests cover the screen-time and focus home-screen widgets and the
 * lock-screen widgets. They also check how date-range chart options map back to their plain figure
 * or tag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Intents/LockScreenIntentHandler.hpp"
#include "core/Intents/ViewFocusWidgetIntentHandler.hpp"
#include "core/Intents/ViewScreenTimeWidgetIntentHandler.hpp"
#include "shared/AppGroupKeys.hpp"
#include "shared/WidgetDatabase.hpp"
#include "support/IntentTestSupport.hpp"

using namespace dorvane;
using platform::INIntentResponseCode;
using platform::PlistDictionary;

namespace {

// Adds nothing of its own. The tests below change the device, the system version and app-group
// storage without undoing it themselves.
class WidgetConfigurationIntentTests : public testsupport::IntentTest {};

// "identifier|display" of each option, "-" for no identifier.
template <class T>
std::vector<std::string> summary(const std::vector<T>& options) {
    std::vector<std::string> texts;
    for (const auto& option : options)
        texts.push_back(option.identifier().value_or("-") + "|" + option.displayString());
    return texts;
}
template <class T>
std::vector<std::string> summary(const std::optional<platform::INObjectCollection<T>>& collection) {
    // This overload records a failure when the handler returns no collection and yields an empty
    // list so the test can go on. Tests that expect no collection therefore check the handler's
    // result directly rather than going through this helper.
    EXPECT_TRUE(collection);
    if (!collection) return {};
    EXPECT_EQ(collection->sections().size(), 1u);
    // Every collection checked here must have exactly one section, so the flattened items keep the
    // handler's order.
    return summary(collection->allItems());
}

// The screen-time figures in the order the handlers offer them. Index 2 onward (checkingEvery to
// sleepTime) is the expected default display list of the larger widget.
const std::vector<std::string> allFigures = {"screenTime",  "pickups",   "checkingEvery",     "walkingLife",
                                             "indoorLife",  "bestBreak", "continuouslyUsage", "lastPickup",
                                             "firstPickup", "sleepTime"};

std::vector<std::string> identifiersOf(const std::vector<std::string>& summaries) {
    std::vector<std::string> ids;
    // Keeps the text before the first '|'. For "pickups|Pickups" that gives "pickups".
    for (const auto& text : summaries) ids.push_back(text.substr(0, text.find('|')));
    return ids;
}

}  // namespace

TEST_F(WidgetConfigurationIntentTests, ScreenTimeOptionsAndDefaults) {
    ViewScreenTimeWidgetIntentHandler handler;
    ScreenTimeOfDaysConfigurationIntent ofDays;
    ViewScreenTimeLargerWidgetIntent larger;

    // Main-item options list all ten figures in the order of allFigures.
    EXPECT_EQ(identifiersOf(summary(handler.provideMainItemsOptionsCollection(ofDays))), allFigures);
    EXPECT_EQ(summary(handler.provideMainItemsOptionsCollection(larger)),
              summary(handler.provideMainItemsOptionsCollection(ofDays)));
    EXPECT_EQ(summary(handler.defaultMainItems(ofDays)),
              (std::vector<std::string>{"screenTime|Screen Time", "pickups|Pickups"}));
    EXPECT_EQ(summary(handler.defaultMainItems(larger)), summary(handler.defaultMainItems(ofDays)));
    // The larger widget's default display items are the eight figures that follow the two default
    // main items.
    EXPECT_EQ(identifiersOf(summary(handler.defaultDisplayItems(larger))),
              std::vector<std::string>(allFigures.begin() + 2, allFigures.end()));

    auto chart = summary(handler.provideChartItemsOptionsCollection(ofDays));
    // 20 is 10 figures times two ranges, with each figure's week option followed by its month
    // option. So index 1 is the screenTime month and index 19 (2*9+1) is the sleepTime month.
    ASSERT_EQ(chart.size(), 20u);
    EXPECT_EQ(chart[0], "[W]screenTime|Screen Time (Week)");
    EXPECT_EQ(chart[1], "[M]screenTime|Screen Time (Month)");
    EXPECT_EQ(chart[19], "[M]sleepTime|Sleep Time (Month)");
    // Both defaults are week items; the month is never a default.
    EXPECT_EQ(summary(handler.defaultChartItems(ofDays)),
              (std::vector<std::string>{"[W]screenTime|Screen Time (Week)", "[W]pickups|Pickups (Week)"}));
}

TEST_F(WidgetConfigurationIntentTests, AnIPadOffersNoSleepTimeItem) {
    // On an iPad, sleepTime is dropped from allItems (9) and from the chart options (18).
    // displayItems still ends with sleepTime.
    platform::SystemInfo::setDevice(platform::DeviceInfo::iPad());
    ViewScreenTimeWidgetIntentHandler handler;
    EXPECT_EQ(handler.allItems().size(), 9u);
    EXPECT_EQ(handler.provideChartItemsOptionsCollection(ScreenTimeOfDaysConfigurationIntent())->allItems().size(),
              18u);
    EXPECT_EQ(handler.displayItems().back().identifier(), "sleepTime");
}

TEST_F(WidgetConfigurationIntentTests, ChartItemsTurnBackIntoTheirFigure) {
    // getItem and dataType are inverses for a figure, and convertToWidgetDataType gives the same
    // item as getItem.
    auto item = ViewScreenTimeWidgetIntentHandler::getItem(ScreenTimeDataType::checkingEvery);
    EXPECT_EQ(ViewScreenTimeWidgetIntentHandler::dataType(item), ScreenTimeDataType::checkingEvery);
    EXPECT_EQ(convertToWidgetDataType(ScreenTimeDataType::checkingEvery), item);
    // A week chart item prefixes the identifier with "[W]" and appends " (Week)" to the display.
    // dataID and dataName keep the plain figure id and name.
    auto chartItem = item.withDateRange(DateRange::weekly);
    EXPECT_EQ(chartItem.identifier(), "[W]checkingEvery");
    EXPECT_EQ(chartItem.dateRange(), DateRange::weekly);
    EXPECT_EQ(chartItem.dataName(), "Checking Every");
    EXPECT_EQ(chartItem.dataID(), "checkingEvery");
    // dataType rejects an identifier carrying a range prefix, and also a missing identifier.
    EXPECT_FALSE(ViewScreenTimeWidgetIntentHandler::dataType(ScreenTimeWidgetDataType(*chartItem.identifier(), "x")));
    EXPECT_FALSE(ViewScreenTimeWidgetIntentHandler::dataType(ScreenTimeWidgetDataType(std::nullopt, "x")));

    EXPECT_EQ(chartItem.dataType(), item);
    // An option built only from an identifier and a display has no figure fields. Its dataType has
    // no identifier and keeps the option's own display text.
    ScreenTimeWidgetDataTypeWithDateRange bare("[M]pickups", "Pickups (Month)");
    EXPECT_EQ(summary(std::vector{bare.dataType()}), std::vector<std::string>{"-|Pickups (Month)"});
    // Before system version 14 the chart item's own identifier and display are kept.
    platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{13, 7, 0});
    EXPECT_EQ(summary(std::vector{chartItem.dataType()}),
              std::vector<std::string>{"[W]checkingEvery|Checking Every (Week)"});
    // Before 13 a chart item is the item itself, without fields.
    platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{12, 0, 0});
    auto old = item.withDateRange(DateRange::monthly);
    EXPECT_EQ(summary(std::vector{old}), std::vector<std::string>{"checkingEvery|Checking Every"});
    // On these older systems the item built by withDateRange has no dataID.
    EXPECT_FALSE(old.dataID());
}

// userInfo is derived from the first chart item alone. A missing list, an empty list and a first
// item naming no figure all leave it empty. The case that starts with the pickups month expects
// dataType 1.
TEST_F(WidgetConfigurationIntentTests, ScreenTimeConfigurationsOpenTheirScreen) {
    ViewScreenTimeWidgetIntentHandler handler;
    struct Case {
        const char* name;
        std::optional<std::vector<ScreenTimeWidgetDataTypeWithDateRange>> chartItems;
        PlistDictionary expected;
    } cases[] = {
        {"no chart items", std::nullopt, {}},
        {"an empty list", std::vector<ScreenTimeWidgetDataTypeWithDateRange>{}, {}},
        {"first the month of pickups",
         std::vector{ViewScreenTimeWidgetIntentHandler::defaultPickupsItem().withDateRange(DateRange::monthly),
                     ViewScreenTimeWidgetIntentHandler::defaultSingleItem().withDateRange(DateRange::weekly)},
         {{"dataType", 1}}},
        {"a first item naming no figure", std::vector{ScreenTimeWidgetDataTypeWithDateRange("[W]steps", "Steps")}, {}},
    };
    for (const auto& c : cases) {
        // Tags every failure inside the loop with the case name.
        SCOPED_TRACE(c.name);
        ScreenTimeOfDaysConfigurationIntent intent;
        intent.setChartItems(c.chartItems);
        auto response = handler.handle(intent);
        EXPECT_EQ(response.className(), "ScreenTimeOfDaysConfigurationIntentResponse");
        EXPECT_EQ(response.code(), INIntentResponseCode::continueInApp);
        // The activity type is the same whatever the chart items are; only userInfo varies.
        EXPECT_EQ(response.userActivity()->activityType(), "app.dorvane.viewScreenWeeklyDataType");
        EXPECT_EQ(response.userActivity()->userInfo(), c.expected);
    }
    // The larger widget's intent opens a different activity and never fills userInfo.
    auto larger = handler.handle(ViewScreenTimeLargerWidgetIntent());
    EXPECT_EQ(larger.code(), INIntentResponseCode::continueInApp);
    EXPECT_EQ(larger.userActivity()->activityType(), "app.dorvane.viewScreenTime");
    EXPECT_TRUE(larger.userActivity()->userInfo().empty());
}

TEST_F(WidgetConfigurationIntentTests, FocusWidgetTagOptionsFollowTheIntentTagList) {
    ViewFocusWidgetIntentHandler handler;
    ViewFocusWidgetIntent view;
    FocusTimeOfDaysConfigurationIntent ofDays;
    const std::vector<std::string> totalChart{"[W]total|All (Week)", "[M]total|All (Month)"};

    // Never published: no tags, no defaults, an empty chart list that still has its default.
    EXPECT_FALSE(handler.provideTagsOptionsCollection(view));
    EXPECT_FALSE(handler.provideMainTagsOptionsCollection(ofDays));
    EXPECT_FALSE(ViewFocusWidgetIntentHandler::defaultTags());
    EXPECT_FALSE(handler.defaultTags(view));
    EXPECT_FALSE(handler.defaultMainTags(ofDays));
    EXPECT_TRUE(summary(handler.provideChartTagsOptionsCollection(ofDays)).empty());
    // Even with no stored list, the default chart tags are the week and month of the total tag.
    EXPECT_EQ(summary(*handler.defaultChartTags(ofDays)), totalChart);

    // An empty stored list gives empty but present tag options, while the chart options still
    // offer the total pair.
    IntentDatabase::setTags({});
    EXPECT_TRUE(summary(handler.provideTagsOptionsCollection(view)).empty());
    EXPECT_EQ(ViewFocusWidgetIntentHandler::defaultTags(), std::vector<FocusWidgetTag>{});
    EXPECT_EQ(summary(handler.provideChartTagsOptionsCollection(ofDays)), totalChart);

    // Default tags are offered too.
    IntentDatabase::setTags({testsupport::tag("a", "A", true), testsupport::tag("b", "B")});
    EXPECT_EQ(summary(handler.provideTagsOptionsCollection(view)), (std::vector<std::string>{"a|A", "b|B"}));
    EXPECT_EQ(summary(handler.provideMainTagsOptionsCollection(ofDays)), (std::vector<std::string>{"a|A", "b|B"}));
    EXPECT_EQ(summary(*handler.defaultTags(view)), (std::vector<std::string>{"a|A", "b|B"}));
    EXPECT_EQ(summary(*handler.defaultMainTags(ofDays)), (std::vector<std::string>{"a|A", "b|B"}));
    // The total pair comes first, then a week and a month option for each stored tag in stored
    // order.
    EXPECT_EQ(summary(handler.provideChartTagsOptionsCollection(ofDays)),
              (std::vector<std::string>{"[W]total|All (Week)", "[M]total|All (Month)", "[W]a|A (Week)",
                                        "[M]a|A (Month)", "[W]b|B (Week)", "[M]b|B (Month)"}));
    // Stored tags do not change the default chart tags.
    EXPECT_EQ(summary(*handler.defaultChartTags(ofDays)), totalChart);

    // A list that does not decode reads as none.
    appGroupSuite()->set("IntentDatabase.Tags", platform::dataFromString("not json"));
    EXPECT_FALSE(handler.provideTagsOptionsCollection(view));
}

TEST_F(WidgetConfigurationIntentTests, FocusChartOptionsAndBack) {
    FocusWidgetTag tag("t", "d");
    auto week = tag.withDateRange(DateRange::weekly);
    EXPECT_EQ(week.identifier(), "[W]t");
    EXPECT_EQ(week.displayString(), "d (Week)");
    EXPECT_EQ(week.dateRange(), DateRange::weekly);
    EXPECT_EQ(week.tagName(), "d");
    EXPECT_EQ(week.tagID(), "t");
    EXPECT_EQ(week.tag(), tag);

    // The unknown range uses the "[U]" prefix and appends "Unknown" directly, without a space or
    // parentheses.
    auto unknown = tag.withDateRange(DateRange::unknown);
    EXPECT_EQ(unknown.identifier(), "[U]t");
    EXPECT_EQ(unknown.displayString(), "dUnknown");
    // A tag without an identifier gives a chart option without an identifier.
    EXPECT_FALSE(FocusWidgetTag(std::nullopt, "d").withDateRange(DateRange::monthly).identifier());
    // An option built from strings alone maps back to a tag with no identifier and an empty
    // display.
    EXPECT_EQ(FocusWidgetTagWithDateRange("[W]x", "X (Week)").tag(), FocusWidgetTag(std::nullopt, ""));
    // totalTag hands out the same object on each call.
    EXPECT_EQ(&FocusWidgetTag::totalTag(), &FocusWidgetTag::totalTag());

    // Before system version 13 the option has the prefixed identifier and suffixed text only.
    platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{12, 0, 0});
    auto old = tag.withDateRange(DateRange::monthly);
    EXPECT_EQ(old.identifier(), "[M]t");
    // On older systems the prefix is still added, but the range reads as unknown and no tagID is
    // kept.
    EXPECT_EQ(old.dateRange(), DateRange::unknown);
    EXPECT_FALSE(old.tagID());
}

// userInfo stores the first chart tag's full prefixed identifier under "tagId", such as "[M]a". It
// stays empty when there is no list, an empty list or a first option without an identifier.
TEST_F(WidgetConfigurationIntentTests, FocusConfigurationsOpenTheirScreen) {
    ViewFocusWidgetIntentHandler handler;
    struct Case {
        const char* name;
        std::optional<std::vector<FocusWidgetTagWithDateRange>> chartTags;
        PlistDictionary expected;
    } cases[] = {
        {"the default chart tags",
         handler.defaultChartTags(FocusTimeOfDaysConfigurationIntent()),
         {{"tagId", "[W]total"}}},
        {"a tag's month first",
         std::vector{FocusWidgetTag("a", "A").withDateRange(DateRange::monthly)},
         {{"tagId", "[M]a"}}},
        {"an empty list", std::vector<FocusWidgetTagWithDateRange>{}, {}},
        {"no list", std::nullopt, {}},
        {"a first option without identifier", std::vector{FocusWidgetTagWithDateRange(std::nullopt, "A")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FocusTimeOfDaysConfigurationIntent intent;
        intent.setChartTags(c.chartTags);
        auto response = handler.handle(intent);
        EXPECT_EQ(response.className(), "FocusTimeOfDaysConfigurationIntentResponse");
        EXPECT_EQ(response.code(), INIntentResponseCode::continueInApp);
        EXPECT_EQ(response.userActivity()->activityType(), "app.dorvane.viewFocusWeeklyDataType");
        EXPECT_EQ(response.userActivity()->userInfo(), c.expected);
    }
    // The summary intent opens the today-focus activity and never fills userInfo.
    auto today = handler.handle(FocusSummaryConfigurationIntent());
    EXPECT_EQ(today.className(), "FocusSummaryConfigurationIntentResponse");
    EXPECT_EQ(today.code(), INIntentResponseCode::continueInApp);
    EXPECT_EQ(today.userActivity()->activityType(), "app.dorvane.todayFocus");
    EXPECT_TRUE(today.userActivity()->userInfo().empty());
}

// The specific-tag options drop tags marked as default. The summary options always start with the
// fixed "All" entry, followed by the non-default tags.
TEST_F(WidgetConfigurationIntentTests, LockScreenOptionsLeaveOutDefaultTags) {
    LockScreenIntentHandler handler;
    LSFocusSpecificTagConfigurationIntent specific;
    LSFocusSummaryConfigurationIntent summaryIntent;
    const std::string all = "LockScreen.AllFocusSummary|All";
    struct Case {
        const char* name;
        std::optional<std::vector<WidgetTag>> stored;
        std::vector<std::string> specificOptions;
        std::optional<std::string> specificDefault;
        std::vector<std::string> summaryOptions;
    } cases[] = {
        {"nothing stored", std::nullopt, {}, std::nullopt, {all}},
        {"a default tag and two others",
         std::vector{testsupport::tag("d", "D", true), testsupport::tag("a", "A"), testsupport::tag("b", "B")},
         {"a|A", "b|B"},
         "a|A",
         {all, "a|A", "b|B"}},
        // The default is then a tag the list does not offer.
        {"only default tags",
         std::vector{testsupport::tag("d", "D", true), testsupport::tag("e", "E", true)},
         {},
         "d|D",
         {all}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // When a case stores nothing, the key is reset so that the previous case's list does not
        // carry over.
        if (c.stored)
            WidgetDatabase::setTags(*c.stored);
        else
            AppGroupKeys::widgetTags().reset();
        EXPECT_EQ(summary(handler.provideTagOptionsCollection(specific)), c.specificOptions);
        auto chosen = handler.defaultTag(specific);
        // Wraps the optional default in a one-element vector to reuse summary. A missing default
        // stays nullopt for the comparison.
        EXPECT_EQ(chosen ? std::optional(summary(std::vector{*chosen})[0]) : std::nullopt, c.specificDefault);
        EXPECT_EQ(summary(handler.provideTagOptionsCollection(summaryIntent)), c.summaryOptions);
        // Dereferenced directly: the summary intent must always have a default, and it is always
        // the "All" entry.
        EXPECT_EQ(summary(std::vector{*handler.defaultTag(summaryIntent)}), std::vector<std::string>{all});
    }
    // A widget tag list that does not decode reads as an empty list.
    appGroupSuite()->set("WidgetDatabase.WidgetTags", platform::dataFromString("{}"));
    EXPECT_TRUE(summary(handler.provideTagOptionsCollection(specific)).empty());
    // With the decoded list empty, the specific-tag intent has no default.
    EXPECT_FALSE(handler.defaultTag(specific));
}

TEST_F(WidgetConfigurationIntentTests, LockScreenDataTypesLeaveOutThePickupTimes) {
    // The expected eight types leave out lastPickup and firstPickup but keep sleepTime, even on an
    // iPad. Two names differ from the figure ids: indoorLife shows as "Stationary Life" and
    // continuouslyUsage as "Continuous Use".
    platform::SystemInfo::setDevice(platform::DeviceInfo::iPad());
    LockScreenIntentHandler handler;
    LSScreenTimeDataConfigurationIntent intent;
    EXPECT_EQ(
        summary(handler.provideDataTypeOptionsCollection(intent)),
        (std::vector<std::string>{"screenTime|Screen Time", "pickups|Pickups", "checkingEvery|Checking Every",
                                  "walkingLife|Walking Life", "indoorLife|Stationary Life", "bestBreak|Best Break",
                                  "continuouslyUsage|Continuous Use", "sleepTime|Sleep Time"}));
    // The default lock-screen data type is screenTime, compared as a whole value rather than
    // through summary.
    EXPECT_EQ(handler.defaultDataType(intent), LSScreenTimeDataType("screenTime", "Screen Time"));
}
