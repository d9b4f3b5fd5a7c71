/*
 * Tests the handler for the add-focus-record intent: each resolve method's verdict on one intent
 * field, the response that handle builds, and the tag options drawn from the shared intent
 * database. The fixture pins the clock one hour after a fixed local start, so the future-start
 * checks have a known present. It also builds a complete by-duration intent that most cases then
 * alter. Success is checked through the user activity attached to a continue-in-app response,
 * whose info must equal the intent's own toUserActivityInfo; a failure response carries no
 * activity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "core/Intents/AddFocusRecordIntentHandler.hpp"
#include "shared/WidgetDatabase.hpp"
#include "support/IntentTestSupport.hpp"

using namespace dorvane;
using platform::Date;
using platform::DateComponents;
using platform::INIntentResponseCode;
using platform::Number;
using platform::PlistDictionary;
using Kind = platform::INIntentResolutionResult::Kind;

namespace {

class AddFocusRecordIntentHandlerTests : public testsupport::IntentTest {
protected:
    // 2026-11-20 09:00 in Berlin, and the clock an hour later.
    void SetUp() override {
        // The base SetUp runs first so its fixture state is in place before nine and the clock are
        // derived from it.
        IntentTest::SetUp();
        nine = *local(2026, 11, 20, 9, 0).date();
        // With the clock at nine plus 3600 seconds, a start at 10:00 equals the present and still
        // resolves, while 10:01 is one minute ahead and is refused.
        clock->set(nine + 3600);
    }

    // Builds an intent complete enough for a by-duration record: tag "working", start at nine,
    // type byDuration and the given length. Passing std::nullopt leaves the length unset, which
    // one handling case uses.
    AddFocusRecordIntent byLength(std::optional<Number> durating) const {
        AddFocusRecordIntent intent;
        intent.setTag(IntentTag("working", "Work"));
        intent.setStart(local(2026, 11, 20, 9, 0));
        intent.setRecordType(IntentRecordType::byDuration);
        intent.setDurating(durating);
        return intent;
    }

    Date nine;
    AddFocusRecordIntentHandler handler;
};

// Copies the components and clears only their calendar, giving components that are set yet denote
// no date, so they resolve and hand over as if missing.
DateComponents withoutCalendar(DateComponents components) {
    components.calendar.reset();
    return components;
}

}  // namespace

// A blank intent gets needsValue from every resolver. A filled one gets its stored values back,
// with the length unrounded (1500.9 stays 1500.9), although handle later drops the fraction.
TEST_F(AddFocusRecordIntentHandlerTests, InsistsOnEveryValue) {
    AddFocusRecordIntent unset;
    EXPECT_EQ(handler.resolveTag(unset).kind(), Kind::needsValue);
    EXPECT_EQ(handler.resolveStart(unset).kind(), Kind::needsValue);
    EXPECT_EQ(handler.resolveRecordType(unset).kind(), Kind::needsValue);
    EXPECT_EQ(handler.resolveEnd(unset).kind(), Kind::needsValue);
    EXPECT_EQ(handler.resolveDurating(unset).kind(), Kind::needsValue);

    auto intent = byLength(Number(1500.9));
    EXPECT_EQ(handler.resolveTag(intent).value(), IntentTag("working", "Work"));
    EXPECT_EQ(handler.resolveRecordType(intent).rawValue(), 2);
    EXPECT_EQ(handler.resolveDurating(intent).timeInterval(), 1500.9);
    // Components that denote no date count as missing.
    intent.setStart(withoutCalendar(local(2026, 11, 20, 9, 0)));
    EXPECT_EQ(handler.resolveStart(intent).kind(), Kind::needsValue);
}

// Start and end are resolved separately on a fresh intent per case. A start passes when it is not
// later than the clock. An end passes only when a start is set and the end is strictly later, so
// an equal end, or an end with no start, is unsupported. Successful results echo the given
// components unchanged.
TEST_F(AddFocusRecordIntentHandlerTests, RefusesAStartInTheFutureAndAnEndNotAfterTheStart) {
    struct Case {
        const char* name;
        std::optional<DateComponents> start, end;
        Kind startKind, endKind;
    } cases[] = {
        {"start an hour ago, end 25 minutes later", local(2026, 11, 20, 9, 0), local(2026, 11, 20, 9, 25),
         Kind::success, Kind::success},
        {"start now", local(2026, 11, 20, 10, 0), std::nullopt, Kind::success, Kind::needsValue},
        {"start a minute ahead", local(2026, 11, 20, 10, 1), std::nullopt, Kind::unsupported, Kind::needsValue},
        {"end equal to the start", local(2026, 11, 20, 9, 0), local(2026, 11, 20, 9, 0), Kind::success,
         Kind::unsupported},
        {"end a second after the start", local(2026, 11, 20, 9, 0), local(2026, 11, 20, 9, 0, 1), Kind::success,
         Kind::success},
        {"end without a start", std::nullopt, local(2026, 11, 20, 9, 0), Kind::needsValue, Kind::unsupported},
        // The end is never compared with the current time.
        {"end in the future", local(2026, 11, 20, 9, 0), local(2026, 11, 21, 9, 0), Kind::success, Kind::success},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddFocusRecordIntent intent;
        intent.setStart(c.start);
        intent.setEnd(c.end);
        auto start = handler.resolveStart(intent);
        auto end = handler.resolveEnd(intent);
        EXPECT_EQ(start.kind(), c.startKind);
        EXPECT_EQ(end.kind(), c.endKind);
        // Reasons and echoed components are checked only for the kind that should carry them.
        if (c.startKind == Kind::unsupported) {
            EXPECT_EQ(start.reason(), AddFocusRecordStartUnsupportedReason::startInFuture);
        }
        if (c.endKind == Kind::unsupported) {
            EXPECT_EQ(end.reason(), AddFocusRecordEndUnsupportedReason::endNotAfterStart);
        }
        if (c.startKind == Kind::success) {
            EXPECT_EQ(start.dateComponents(), c.start);
        }
        if (c.endKind == Kind::success) {
            EXPECT_EQ(end.dateComponents(), c.end);
        }
    }
}

// Each case starts from the by-length intent with 1500.9 seconds, applies its change and sets the
// reported system version. Worked ends: 1500.9 becomes start + 1500; an end of 9:40 gives start +
// 2400; an end of 8:00 gives start − 3600, which handle accepts because only resolveEnd checks the
// order. Below major version 13 only tagId is sent and a missing start is fine, but a missing tag
// still fails.
TEST_F(AddFocusRecordIntentHandlerTests, HandsTheRecordToTheApplication) {
    struct Case {
        const char* name;
        std::function<void(AddFocusRecordIntent&)> change;
        int systemMajor;
        std::optional<PlistDictionary> expected;
    };
    Date start = nine;
    std::vector<Case> cases = {
        {"by length, the fraction dropped", [](auto&) {}, 17,
         PlistDictionary{{"tagId", "working"}, {"start", start}, {"end", start + 1500}}},
        {"by end time",
         [this](auto& i) {
             i.setRecordType(IntentRecordType::byEndTime);
             i.setEnd(local(2026, 11, 20, 9, 40));
         },
         17, PlistDictionary{{"tagId", "working"}, {"start", start}, {"end", start + 2400}}},
        {"by end time, an end before the start passes unchanged",
         [this](auto& i) {
             i.setRecordType(IntentRecordType::byEndTime);
             i.setEnd(local(2026, 11, 20, 8, 0));
         },
         17, PlistDictionary{{"tagId", "working"}, {"start", start}, {"end", start - 3600}}},
        {"by length without a length", [](auto& i) { i.setDurating(std::nullopt); }, 17, std::nullopt},
        {"by end time without an end", [](auto& i) { i.setRecordType(IntentRecordType::byEndTime); }, 17, std::nullopt},
        {"no record type", [](auto& i) { i.setRecordType(IntentRecordType::unknown); }, 17, std::nullopt},
        {"no tag", [](auto& i) { i.setTag(std::nullopt); }, 17, std::nullopt},
        {"a tag without identifier", [](auto& i) { i.setTag(IntentTag(std::nullopt, "Work")); }, 17, std::nullopt},
        {"a start without calendar", [this](auto& i) { i.setStart(withoutCalendar(local(2026, 11, 20, 9, 0))); }, 17,
         std::nullopt},
        {"before iOS 13: the tag alone", [](auto& i) { i.setStart(std::nullopt); }, 12,
         PlistDictionary{{"tagId", "working"}}},
        {"before iOS 13 without a tag", [](auto& i) { i.setTag(std::nullopt); }, 12, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The system version is a static setting shared by every case, so each case sets its own
        // before the intent is built and handled.
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{c.systemMajor, 0, 0});
        auto intent = byLength(Number(1500.9));
        c.change(intent);
        // The expected info is compared with the intent's own conversion as well as with the
        // response, so the two must agree case by case.
        EXPECT_EQ(intent.toUserActivityInfo(), c.expected);
        auto response = handler.handle(intent);
        EXPECT_EQ(response.className(), "AddFocusRecordIntentResponse");
        if (c.expected) {
            EXPECT_EQ(response.code(), INIntentResponseCode::continueInApp);
            ASSERT_TRUE(response.userActivity());
            EXPECT_EQ(response.userActivity()->activityType(), "app.dorvane.addFocusRecord");
            EXPECT_EQ(response.userActivity()->userInfo(), *c.expected);
        } else {
            EXPECT_EQ(response.code(), INIntentResponseCode::failure);
            EXPECT_FALSE(response.userActivity());
        }
    }
}

// A spoken length reached the application as given: a negative one made a record
// that ends before it starts, and one that is not a whole number of seconds the
// calendar can add had no defined conversion. Such a length is refused.
TEST_F(AddFocusRecordIntentHandlerTests, ALengthThatIsNoWholeSecondCountIsRefused) {
    // Accepted lengths are cut to whole seconds: 2147483647.5 ends at start + 2147483647, and zero
    // ends at the start itself. 2147483648 and 1e300 are refused, as are negatives down to −0.5,
    // NaN and both infinities.
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Number durating;
        bool accepted;
        double end;  // seconds after the start when accepted
    } cases[] = {
        {"zero", Number(0), true, 0},
        {"the largest", Number(std::int64_t{2147483647}), true, 2147483647},
        {"just below the largest", Number(2147483647.5), true, 2147483647},
        {"negative", Number(-60), false, 0},
        {"slightly negative", Number(-0.5), false, 0},
        {"not a number", Number(std::nan("")), false, 0},
        {"infinite", Number(infinity), false, 0},
        {"minus infinite", Number(-infinity), false, 0},
        {"beyond the largest", Number(std::int64_t{2147483648}), false, 0},
        {"huge", Number(1e300), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto intent = byLength(c.durating);
        auto resolution = handler.resolveDurating(intent);
        auto response = handler.handle(intent);
        if (c.accepted) {
            EXPECT_EQ(resolution.kind(), Kind::success);
            EXPECT_EQ(response.code(), INIntentResponseCode::continueInApp);
            ASSERT_TRUE(response.userActivity());
            EXPECT_EQ(response.userActivity()->userInfo().at("end"), platform::PropertyList(nine + c.end));
        } else {
            // A refused length is unsupported with no reason attached, and handle then fails with
            // no user activity, so resolution and handling apply the same rule to the length.
            EXPECT_EQ(resolution.kind(), Kind::unsupported);
            EXPECT_FALSE(resolution.unsupportedReason());
            EXPECT_EQ(response.code(), INIntentResponseCode::failure);
            EXPECT_FALSE(response.userActivity());
        }
    }
}

// With no tags stored, both providers return an empty optional rather than an empty list. Once
// tags are set, the collection keeps their stored order (index 1 is the second tag set) and the
// flat list equals its items.
TEST_F(AddFocusRecordIntentHandlerTests, OffersTheTagsOfTheIntentTagList) {
    AddFocusRecordIntent intent;
    EXPECT_FALSE(handler.provideTagOptionsCollection(intent));
    EXPECT_FALSE(handler.provideTagOptions(intent));
    IntentDatabase::setTags({testsupport::tag("working", "Work"), testsupport::tag("reading", "Reading")});
    auto options = handler.provideTagOptionsCollection(intent)->allItems();
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[1], IntentTag("reading", "Reading"));
    EXPECT_EQ(handler.provideTagOptions(intent), options);
}
