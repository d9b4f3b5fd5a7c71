/*
 * Tests the generated intent types. It covers the raw-value ranges of their enumerations,
 * parameter defaults and copies, responses with their codes and user activities, archiving to
 * property-list dictionaries and back, and resolution results of each class. Intents, responses
 * and options report a class name. Archives record that name under "$class", and restoring refuses
 * an archive of another class.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Intents/IntentResolutionResults.hpp"
#include "core/Intents/IntentResponses.hpp"
#include "core/Intents/Intents.hpp"
#include "support/IntentTestSupport.hpp"

using namespace dorvane;
using platform::INIntentResolutionResult;
using platform::INIntentResponseCode;
using platform::PlistDictionary;
using platform::UserActivity;

namespace {

class IntentDefinitionTests : public testsupport::IntentTest {};

// Wraps fromRawValue for enumeration E in a plain predicate, so enumerations of different types
// fit one table.
template <class E>
std::function<bool(std::int64_t)> accepts() {
    return [](std::int64_t raw) { return fromRawValue<E>(raw).has_value(); };
}

}  // namespace

// Each enumeration accepts one contiguous range: both ends pass and the values just outside fail.
// For example, DateRange accepts 0 to 2 and refuses -1 and 3, while each unsupported reason starts
// at 1. Response codes accept 0 to 6.
TEST_F(IntentDefinitionTests, EnumerationsAcceptTheirRawValuesOnly) {
    struct Case {
        const char* name;
        std::function<bool(std::int64_t)> accepts;
        std::int64_t lowest, highest;
    } cases[] = {
        {"WidgetTheme", accepts<WidgetTheme>(), 0, 3},
        {"WidgetLightDarkTheme", accepts<WidgetLightDarkTheme>(), 0, 3},
        {"FocusSummaryContent", accepts<FocusSummaryContent>(), 0, 3},
        {"IntentFocusType", accepts<IntentFocusType>(), 0, 3},
        {"DateRange", accepts<DateRange>(), 0, 2},
        {"IntentFocusMode", accepts<IntentFocusMode>(), 0, 2},
        {"IntentRecordType", accepts<IntentRecordType>(), 0, 2},
        {"RicherDateRange", accepts<RicherDateRange>(), 0, 4},
        {"IntentWhiteNoise", accepts<IntentWhiteNoise>(), 0, 15},
        {"AddFocusRecordStartUnsupportedReason", accepts<AddFocusRecordStartUnsupportedReason>(), 1, 1},
        {"AddFocusRecordEndUnsupportedReason", accepts<AddFocusRecordEndUnsupportedReason>(), 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.accepts(c.lowest));
        EXPECT_TRUE(c.accepts(c.highest));
        EXPECT_FALSE(c.accepts(c.lowest - 1));
        EXPECT_FALSE(c.accepts(c.highest + 1));
    }
    for (std::int64_t raw : {0, 6}) EXPECT_TRUE(platform::intentResponseCodeFromRawValue(raw)) << raw;
    for (std::int64_t raw : {-1, 7}) EXPECT_FALSE(platform::intentResponseCodeFromRawValue(raw)) << raw;
}

// Optional parameters never set read as empty, and enumeration parameters read as raw 0. For
// DateRange, raw 0 is the unknown case. An option built from an identifier and a display string
// has no tag name or tag ID yet.
TEST_F(IntentDefinitionTests, ParametersNeverSetReadAsNoneOrZero) {
    StartToFocusIntent start;
    EXPECT_EQ(start.className(), "StartToFocusIntent");
    EXPECT_FALSE(start.tag());
    EXPECT_FALSE(start.duration());
    EXPECT_EQ(rawValue(start.focusType()), 0);
    EXPECT_EQ(rawValue(start.focusMode()), 0);
    EXPECT_EQ(rawValue(start.whiteNoise()), 0);

    FocusWidgetTagWithDateRange option("[W]a", "A (Week)");
    EXPECT_EQ(option.dateRange(), DateRange::unknown);
    EXPECT_FALSE(option.tagName());
    EXPECT_FALSE(option.tagID());
    EXPECT_TRUE(FocusWidgetTagWithDateRange::supportsSecureCoding());
}

// setMainTags keeps its own copy. Pushing to and overwriting the caller's vector afterwards still
// leaves one tag with identifier "a".
TEST_F(IntentDefinitionTests, ParametersKeepTheirOwnCopy) {
    FocusTimeOfDaysConfigurationIntent intent;
    std::vector<FocusWidgetTag> tags{FocusWidgetTag("a", "A")};
    intent.setMainTags(tags);
    tags.push_back(FocusWidgetTag("b", "B"));
    tags[0] = FocusWidgetTag("c", "C");
    ASSERT_EQ(intent.mainTags()->size(), 1u);
    EXPECT_EQ(intent.mainTags()->front().identifier(), "a");

    // An option object comes back as its own class with its extra fields.
    auto chart = FocusWidgetTag("a", "A").withDateRange(DateRange::monthly);
    // The stored option compares equal to the one given and keeps its subclass and its tagID.
    intent.setChartTags(std::vector{chart});
    EXPECT_EQ(intent.chartTags()->front(), chart);
    EXPECT_EQ(intent.chartTags()->front().className(), "FocusWidgetTagWithDateRange");
    EXPECT_EQ(intent.chartTags()->front().tagID(), "a");
}

// A response keeps its code and its optional activity. A default-built response has the code
// unspecified.
TEST_F(IntentDefinitionTests, ResponsesReadBackTheirCodeAndActivity) {
    UserActivity activity("app.dorvane.stopFocusing");
    StopFocusingIntentResponse withActivity(INIntentResponseCode::continueInApp, activity);
    EXPECT_EQ(withActivity.className(), "StopFocusingIntentResponse");
    EXPECT_EQ(withActivity.code(), INIntentResponseCode::continueInApp);
    EXPECT_EQ(withActivity.userActivity(), activity);

    StopFocusingIntentResponse withoutActivity(INIntentResponseCode::continueInApp, std::nullopt);
    EXPECT_EQ(withoutActivity.code(), INIntentResponseCode::continueInApp);
    EXPECT_FALSE(withoutActivity.userActivity());
    EXPECT_EQ(StopFocusingIntentResponse().code(), INIntentResponseCode::unspecified);
}

// The archive holds "$class" and the activity with its type and userInfo, but no code. So a
// response decoded from it has the code unspecified while its activity equals the original.
TEST_F(IntentDefinitionTests, TheArchivedResponseCarriesTheActivityButNotTheCode) {
    UserActivity activity("app.dorvane.addFocusRecord");
    activity.setUserInfo({{"tagId", "working"}, {"start", platform::Date(100)}, {"end", platform::Date(1600)}});
    AddFocusRecordIntentResponse response(INIntentResponseCode::continueInApp, activity);

    PlistDictionary expected{
        {"$class", "AddFocusRecordIntentResponse"},
        {"userActivity", PlistDictionary{{"$class", "NSUserActivity"},
                                         {"activityType", "app.dorvane.addFocusRecord"},
                                         {"userInfo", PlistDictionary{{"end", platform::Date(1600)},
                                                                      {"start", platform::Date(100)},
                                                                      {"tagId", "working"}}}}}};
    EXPECT_EQ(response.archive(), expected);

    auto decoded = AddFocusRecordIntentResponse::fromArchive(response.archive());
    EXPECT_EQ(decoded.code(), INIntentResponseCode::unspecified);
    EXPECT_EQ(decoded.userActivity(), activity);

    // A failure has no activity to archive.
    AddFocusRecordIntentResponse failure(INIntentResponseCode::failure, std::nullopt);
    EXPECT_EQ(failure.archive(), (PlistDictionary{{"$class", "AddFocusRecordIntentResponse"}}));
    // Another class's archive is refused.
    EXPECT_THROW(StartToFocusIntentResponse::fromArchive(response.archive()), std::runtime_error);
}

// Each factory sets the kind and keeps its payload. success keeps the raw value 2, and unsupported
// stores reason raw 1 and reads it back as the enumeration. confirmationRequired can carry no
// value, disambiguation keeps its objects in order, and description shows kind, class, identifier
// and display name.
TEST_F(IntentDefinitionTests, ResolutionResultsAreOfTheirOwnClass) {
    auto focusType = IntentFocusTypeResolutionResult::success(static_cast<IntentFocusType>(2));
    EXPECT_EQ(focusType.className(), "IntentFocusTypeResolutionResult");
    EXPECT_EQ(focusType.kind(), INIntentResolutionResult::Kind::success);
    EXPECT_EQ(focusType.rawValue(), 2);

    auto end = AddFocusRecordEndResolutionResult::unsupported(AddFocusRecordEndUnsupportedReason::endNotAfterStart);
    EXPECT_EQ(end.className(), "AddFocusRecordEndResolutionResult");
    EXPECT_EQ(end.kind(), INIntentResolutionResult::Kind::unsupported);
    EXPECT_EQ(end.unsupportedReason(), 1);
    EXPECT_EQ(end.reason(), AddFocusRecordEndUnsupportedReason::endNotAfterStart);

    auto confirmNothing = IntentTagResolutionResult::confirmationRequired(std::nullopt);
    EXPECT_EQ(confirmNothing.kind(), INIntentResolutionResult::Kind::confirmationRequired);
    EXPECT_FALSE(confirmNothing.value());

    auto needs = IntentTagResolutionResult::needsValue();
    EXPECT_EQ(needs.className(), "IntentTagResolutionResult");
    EXPECT_EQ(needs.kind(), INIntentResolutionResult::Kind::needsValue);

    auto choose = LSFocusTagResolutionResult::disambiguation({LSFocusTag("a", "A"), LSFocusTag("b", "B")});
    ASSERT_EQ(choose.objectsToDisambiguate().size(), 2u);
    EXPECT_EQ(choose.objectsToDisambiguate()[1].identifier(), "b");
    EXPECT_EQ(IntentTagResolutionResult::success(IntentTag("a", "A")).description(), "success(IntentTag \"a\" (A))");
}

// Restoring from an archive brings back every field that was set, while end, never set, stays
// empty. An intent of another class refuses the same archive with runtime_error.
TEST_F(IntentDefinitionTests, AnIntentReadsBackFromItsArchive) {
    AddFocusRecordIntent intent;
    intent.setTag(IntentTag("working", "Working"));
    intent.setStart(local(2026, 11, 20, 9, 0));
    intent.setRecordType(IntentRecordType::byDuration);
    intent.setDurating(platform::Number(1500.5));

    AddFocusRecordIntent restored;
    restored.restore(intent.archive());
    EXPECT_EQ(restored.description(), intent.description());
    EXPECT_EQ(restored.tag(), intent.tag());
    EXPECT_EQ(restored.start(), intent.start());
    EXPECT_EQ(restored.recordType(), IntentRecordType::byDuration);
    EXPECT_EQ(restored.durating(), platform::Number(1500.5));
    EXPECT_FALSE(restored.end());

    StartToFocusIntent other;
    EXPECT_THROW(other.restore(intent.archive()), std::runtime_error);
}
