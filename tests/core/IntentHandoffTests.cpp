/*
 * Tests the intent handlers that hand work over to the app. Each handler answers with a
 * continue-in-app response whose user activity has one of the activity types pinned below, and
 * whose userInfo holds the intent's set parameters. The IntentTest fixture supplies the app group
 * suite that IntentDatabase keeps its tag list in. The tag option test writes that list through
 * IntentDatabase::setTags, and once as raw bytes under its key. Start-to-focus parameters are
 * checked three ways: how resolution reports them, which ones toUserActivityInfo drops, and that
 * handle puts the same dictionary on the response's activity.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Intents/ContinueInAppHandlers.hpp"
#include "core/Intents/StartToFocusIntentHandler.hpp"
#include "core/Intents/UserActivityTypes.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "shared/AppGroupKeys.hpp"
#include "shared/WidgetDatabase.hpp"
#include "support/IntentTestSupport.hpp"

using namespace dorvane;
using platform::INIntentResolutionResult;
using platform::INIntentResponseCode;
using platform::PlistDictionary;
using Kind = platform::INIntentResolutionResult::Kind;

namespace {

class IntentHandoffTests : public testsupport::IntentTest {};

// Flattens tags to "identifier/displayString" so whole lists compare in one expectation. A tag
// without an identifier shows as "-", so IntentTag(nullopt, "Work") gives "-/Work".
std::vector<std::string> identifiers(const std::vector<IntentTag>& tags) {
    std::vector<std::string> ids;
    for (const auto& tag : tags) ids.push_back(tag.identifier().value_or("-") + "/" + tag.displayString());
    return ids;
}

}  // namespace

// Pins the exact string of each activity type as a literal rather than building it from a prefix.
// A change to any suffix fails here, and the suffixes are irregular: some end in "Type" and others
// do not.
TEST_F(IntentHandoffTests, ActivityTypesAreTheSuiteIdentifierAndASuffix) {
    struct Case {
        std::string type;
        const char* expected;
    } cases[] = {
        {NSUserActivity::openDorvane(), "app.dorvane.open"},
        {NSUserActivity::quellane(), "app.dorvane.quellane"},
        {NSUserActivity::startToFocusType(), "app.dorvane.startToFocus"},
        {NSUserActivity::stopFocusingType(), "app.dorvane.stopFocusing"},
        {NSUserActivity::addFocusRecordType(), "app.dorvane.addFocusRecord"},
        {NSUserActivity::openFlipClockType(), "app.dorvane.openFlipClock"},
        {NSUserActivity::viewScreenTimeType(), "app.dorvane.viewScreenTime"},
        {NSUserActivity::viewScreenTimeWeeklyDataType(), "app.dorvane.viewScreenWeeklyDataType"},
        {NSUserActivity::todayFocus(), "app.dorvane.todayFocus"},
        {NSUserActivity::viewFocusWeeklyDataType(), "app.dorvane.viewFocusWeeklyDataType"},
        {NSUserActivity::viewFocusReportType(), "app.dorvane.viewFocusReportType"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.type, c.expected);
}

TEST_F(IntentHandoffTests, TagOptionsFollowTheStoredIntentTagList) {
    StartToFocusIntentHandler handler;
    StartToFocusIntent intent;
    // Never published: no options in either form.
    EXPECT_FALSE(handler.provideTagOptionsCollection(intent));
    EXPECT_FALSE(handler.provideTagOptions(intent));

    // An empty published list is not the same as no list. Both forms now exist, but they hold
    // nothing.
    IntentDatabase::setTags({});
    ASSERT_TRUE(handler.provideTagOptionsCollection(intent));
    EXPECT_TRUE(handler.provideTagOptionsCollection(intent)->allItems().empty());
    EXPECT_EQ(handler.provideTagOptions(intent), std::vector<IntentTag>{});

    // The default flag on the first tag does not filter it out. The handler offers the stored list
    // in stored order, flagged tags included.
    IntentDatabase::setTags({testsupport::tag("default", "Focus", true), testsupport::tag("working", "Work"),
                             testsupport::tag("reading", "Reading")});
    auto collection = handler.provideTagOptionsCollection(intent);
    ASSERT_TRUE(collection);
    // All the tags go into a single section with no title.
    ASSERT_EQ(collection->sections().size(), 1u);
    EXPECT_FALSE(collection->sections()[0].title);
    std::vector<std::string> expected{"default/Focus", "working/Work", "reading/Reading"};
    EXPECT_EQ(identifiers(collection->allItems()), expected);
    // The plain vector form carries the same items in the same order as the collection.
    EXPECT_EQ(identifiers(*handler.provideTagOptions(intent)), expected);

    // A stored list that does not decode reads as the key's default: no list.
    appGroupSuite()->set("IntentDatabase.Tags", platform::dataFromString("[{\"id\": 1}]"));
    EXPECT_FALSE(handler.provideTagOptionsCollection(intent));
}

TEST_F(IntentHandoffTests, StartToFocusTakesEveryValueAsGiven) {
    StartToFocusIntentHandler handler;
    StartToFocusIntent unset;
    // With no value set, every parameter resolves as notRequired, so none of them holds the intent
    // back.
    EXPECT_EQ(handler.resolveTag(unset).kind(), Kind::notRequired);
    EXPECT_EQ(handler.resolveFocusType(unset).kind(), Kind::notRequired);
    EXPECT_EQ(handler.resolveFocusMode(unset).kind(), Kind::notRequired);
    EXPECT_EQ(handler.resolveWhiteNoise(unset).kind(), Kind::notRequired);
    EXPECT_EQ(handler.resolveDuration(unset).kind(), Kind::notRequired);

    // A tag nobody published still resolves, unchanged; values out of any list too.
    StartToFocusIntent set;
    set.setTag(IntentTag("nowhere", "Nowhere"));
    // Raw values are cast in without checking them against the enum's cases. Resolution echoes
    // them back unchanged as 3, 1 and 15.
    set.setFocusType(static_cast<IntentFocusType>(3));
    set.setFocusMode(static_cast<IntentFocusMode>(1));
    set.setWhiteNoise(static_cast<IntentWhiteNoise>(15));
    // A zero duration still resolves as success with 0.0 seconds. Zero is only dropped later, by
    // toUserActivityInfo, as the next test's "zero duration" case shows.
    set.setDuration(platform::Number(0));
    EXPECT_EQ(handler.resolveTag(set).value(), IntentTag("nowhere", "Nowhere"));
    EXPECT_EQ(handler.resolveFocusType(set).rawValue(), 3);
    EXPECT_EQ(handler.resolveFocusMode(set).rawValue(), 1);
    EXPECT_EQ(handler.resolveWhiteNoise(set).rawValue(), 15);
    EXPECT_EQ(handler.resolveDuration(set).kind(), Kind::success);
    EXPECT_EQ(handler.resolveDuration(set).timeInterval(), 0.0);
}

TEST_F(IntentHandoffTests, StartToFocusHandsOverTheChosenParameters) {
    struct Case {
        const char* name;
        std::optional<IntentTag> tag;
        // Raw enum values. A 0 is left out of the user info: "type and noise only" sets focusMode
        // 0, and no focusMode key appears.
        std::int64_t focusType, focusMode, whiteNoise;
        // A duration is written as given, so 2700.5 keeps its fraction. An absent duration or 0
        // writes no key.
        std::optional<platform::Number> duration;
        // The reported iOS major version. A duration is written on 17 but not on 12, where the
        // same 2700 gives an empty dictionary.
        int systemMajor;
        // The dictionary that both toUserActivityInfo and the response activity's userInfo must
        // equal. A tag only adds tagId when it has an identifier.
        PlistDictionary expected;
    } cases[] = {
        {"nothing set", std::nullopt, 0, 0, 0, std::nullopt, 17, {}},
        {"every value",
         IntentTag("working", "Work"),
         2,
         1,
         5,
         platform::Number(1500),
         17,
         {{"tagId", "working"}, {"focusType", 2}, {"focusMode", 1}, {"whiteNoise", 5}, {"duration", 1500}}},
        {"type and noise only", std::nullopt, 2, 0, 5, std::nullopt, 17, {{"focusType", 2}, {"whiteNoise", 5}}},
        {"tag without identifier", IntentTag(std::nullopt, "Work"), 0, 0, 0, std::nullopt, 17, {}},
        {"zero duration", std::nullopt, 0, 0, 0, platform::Number(0.0), 17, {}},
        {"fractional duration unchanged", std::nullopt, 0, 0, 0, platform::Number(2700.5), 17, {{"duration", 2700.5}}},
        {"duration before iOS 13", std::nullopt, 0, 0, 0, platform::Number(2700), 12, {}},
    };
    StartToFocusIntentHandler handler;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in every case because the duration key depends on the major version. Setting it each
        // time keeps the value from leaking in from the case before.
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{c.systemMajor, 0, 0});
        StartToFocusIntent intent;
        intent.setTag(c.tag);
        intent.setFocusType(static_cast<IntentFocusType>(c.focusType));
        intent.setFocusMode(static_cast<IntentFocusMode>(c.focusMode));
        intent.setWhiteNoise(static_cast<IntentWhiteNoise>(c.whiteNoise));
        intent.setDuration(c.duration);
        EXPECT_EQ(intent.toUserActivityInfo(), c.expected);

        // In every case handle answers continueInApp, and its activity's userInfo equals the
        // intent's own toUserActivityInfo.
        auto response = handler.handle(intent);
        EXPECT_EQ(response.className(), "StartToFocusIntentResponse");
        EXPECT_EQ(response.code(), INIntentResponseCode::continueInApp);
        ASSERT_TRUE(response.userActivity());
        EXPECT_EQ(response.userActivity()->activityType(), "app.dorvane.startToFocus");
        EXPECT_EQ(response.userActivity()->userInfo(), c.expected);
    }
}

// Handlers with no parameters of their own, plus the report intent, each respond with
// continueInApp and an activity of their own type.
TEST_F(IntentHandoffTests, ParameterlessHandlersContinueWithTheirActivity) {
    struct Case {
        const char* name;
        // A closure per case, because each handler and intent is a different type. It builds both
        // fresh and returns only the response.
        std::function<platform::INIntentResponse()> handle;
        const char* responseClass;
        const char* activityType;
        PlistDictionary userInfo;
    } cases[] = {
        {"stop focusing",
         [] { return StopFocusingInetntHandler().handle(StopFocusingIntent()); },
         "StopFocusingIntentResponse",
         "app.dorvane.stopFocusing",
         {}},
        {"flip clock",
         [] { return OpenFlipClockIntentHandler().handle(OpenFlipClockIntent()); },
         "OpenFlipClockIntentResponse",
         "app.dorvane.openFlipClock",
         {}},
        {"open the application",
         [] { return IntentsDonaterHandler().handle(OpenDorvaneIntent()); },
         "OpenDorvaneIntentResponse",
         "app.dorvane.open",
         {}},
        {"quellane",
         [] { return QuellaneInetntHandler().handle(QuellaneConfigurationIntent()); },
         "QuellaneConfigurationIntentResponse",
         "app.dorvane.quellane",
         {}},
        {"report of the year",
         [] {
             // The report intent writes its date range into userInfo as the raw enum value, which
             // is 4 for thisYear here.
             FocusSummaryExtraLargeConfigurationIntent intent;
             intent.setDateRange(RicherDateRange::thisYear);
             // IntentsDonaterHandler takes several intent types and answers each with its own
             // response class and activity type. Unlike the start-to-focus values, dateRange is
             // kept when it is 0: the next case, with no range set, still expects {"dateRange",
             // 0}.
             return IntentsDonaterHandler().handle(intent);
         },
         "FocusSummaryExtraLargeConfigurationIntentResponse",
         "app.dorvane.viewFocusReportType",
         {{"dateRange", 4}}},
        {"report without a range",
         [] { return IntentsDonaterHandler().handle(FocusSummaryExtraLargeConfigurationIntent()); },
         "FocusSummaryExtraLargeConfigurationIntentResponse",
         "app.dorvane.viewFocusReportType",
         {{"dateRange", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto response = c.handle();
        EXPECT_EQ(response.className(), c.responseClass);
        EXPECT_EQ(response.code(), INIntentResponseCode::continueInApp);
        // ASSERT, so a missing activity ends this case before it is dereferenced.
        ASSERT_TRUE(response.userActivity());
        EXPECT_EQ(response.userActivity()->activityType(), c.activityType);
        EXPECT_EQ(response.userActivity()->userInfo(), c.userInfo);
    }
}
