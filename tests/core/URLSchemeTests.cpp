/*
 * Checks how URLScheme builds its deep links: each factory's action and query pairs, how values
 * are escaped, the texts of the enums it writes, the widget-context round trip and how
 * realDescription prints numbers. Every route is turned into a URL, printed to text and parsed
 * again by readLink, so the checks see only what an app opening the link would read.
 * Widget-context cases set the running system through SystemInfo, which TearDown resets after
 * every test so a chosen system version does not carry into the next test.
 */
#include <gtest/gtest.h>

#include "core/Extensions/URLScheme.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "support/TestSupport.hpp"

using dorvane::AbstractFocusType;
using dorvane::ScreenTimeDataType;
using dorvane::StatisticsDateRange;
using dorvane::URLScheme;
using platform::OperatingSystemVersion;
using platform::SystemInfo;
using platform::WidgetFamily;
using Context = URLScheme::WidgetContext;
using Pairs = URLScheme::Parameters;

namespace {

class URLSchemeTests : public testsupport::PlatformTest {
protected:
    // SystemInfo::reset runs before the base TearDown, so setSystem calls made in a test are
    // undone even when an ASSERT ended that test early.
    void TearDown() override {
        SystemInfo::reset();
        PlatformTest::TearDown();
    }
};

// The link as the application reads it: scheme, host, action and the query by key.
struct ReadLink {
    // The last path component of the parsed link, e.g. "start-focus" for a link ending in
    // /start-focus.
    std::string action;
    // Set only when the parsed URL returns query items; every pair is kept by name, so the order
    // of keys in the link does not matter to comparisons.
    std::optional<Pairs> query;
};

// Reads a route back the way the app would: the link must use the dorvane scheme and the
// x-callback-url host and carry no fragment, so a stray # in a value fails here. Each query item
// must have a value, and a name seen twice fails the emplace check instead of silently keeping the
// first.
ReadLink readLink(const URLScheme& route) {
    const platform::URL url = route.url();
    auto parsed = platform::URL::fromString(url.absoluteString());  // the text alone carries it all
    EXPECT_TRUE(parsed);
    EXPECT_EQ(parsed->scheme(), "dorvane");
    EXPECT_EQ(parsed->host(), "x-callback-url");
    EXPECT_FALSE(parsed->fragment());
    ReadLink link{parsed->lastPathComponent(), std::nullopt};
    // Only when queryItems() returns a list is query set, so a route without "?" reads as nullopt
    // rather than as an empty map.
    if (auto items = parsed->queryItems()) {
        link.query = Pairs();
        for (const auto& item : *items) {
            EXPECT_TRUE(item.value) << item.name;
            EXPECT_TRUE(link.query->emplace(item.name, item.value.value_or("")).second) << "repeated " << item.name;
        }
    }
    return link;
}

}  // namespace

TEST_F(URLSchemeTests, EveryRouteWithItsQueryKeys) {
    const Context medium("ScreenTimeToday", WidgetFamily::systemMedium);
    const Pairs mediumPairs{{"widget_name", "ScreenTimeToday"}, {"widget_family", "medium"}};
    // Merges two pair maps; insert keeps any key already present, but the maps merged here never
    // share keys, so the result is their union, e.g. type and dateRange plus widget_name and
    // widget_family.
    auto with = [](Pairs pairs, const Pairs& more) {
        pairs.insert(more.begin(), more.end());
        return pairs;
    };
    // One route with the action it must report and the exact query the app should read; a nullopt
    // query means the link must end at the action with no "?".
    struct Case {
        URLScheme route;
        const char* action;
        std::optional<Pairs> query;
    } cases[] = {
        {URLScheme::openFromWidget(std::nullopt), "open-from-widget", std::nullopt},
        {URLScheme::openFromWidget(medium), "open-from-widget", mediumPairs},
        {URLScheme::viewScreenTime(ScreenTimeDataType::pickups, StatisticsDateRange::month, medium), "view-screen-time",
         with({{"type", "pickups"}, {"dateRange", "month"}}, mediumPairs)},
        {URLScheme::viewScreenTime(ScreenTimeDataType::sleepTime, std::nullopt, std::nullopt), "view-screen-time",
         Pairs{{"type", "sleepTime"}, {"dateRange", "week"}}},
        // Without a type the range is dropped too; no pairs, no "?".
        {URLScheme::viewScreenTime(std::nullopt, StatisticsDateRange::month, std::nullopt), "view-screen-time",
         std::nullopt},
        {URLScheme::viewFocus(URLScheme::TagType::all(), std::nullopt, std::nullopt), "view-focus-time",
         Pairs{{"tagId", "All"}, {"dateRange", "week"}}},
        {URLScheme::viewFocus(URLScheme::TagType::tag("T-1"), StatisticsDateRange::year,
                              Context("FocusToday", WidgetFamily::systemSmall, true)),
         "view-focus-time",
         Pairs{{"tagId", "T-1"}, {"dateRange", "year"}, {"widget_name", "FocusToday"}, {"widget_family", "stand_by"}}},
        {URLScheme::viewFocus(std::nullopt, StatisticsDateRange::day, medium), "view-focus-time", mediumPairs},
        {URLScheme::startFocus("T-1", Context::control("StartFocusControl")), "start-focus",
         Pairs{{"tagId", "T-1"}, {"widget_name", "StartFocusControl"}, {"widget_family", "control"}}},
        {URLScheme::startFocus(std::nullopt, std::nullopt), "start-focus", std::nullopt},
        {URLScheme::startFocusPopup(AbstractFocusType::addTime, Context("StartFocus", WidgetFamily::accessoryCircular)),
         "start-focus-popup",
         Pairs{{"focusType", "addTime"}, {"widget_name", "StartFocus"}, {"widget_family", "circular"}}},
        {URLScheme::startFocusPopup(AbstractFocusType::pomodoro, std::nullopt), "start-focus-popup",
         Pairs{{"focusType", "pomodoro"}}},
        {URLScheme::currentFocus(URLScheme::CurrentFocusAction::skipBreak), "current-focus",
         Pairs{{"action", "skipBreak"}}},
        {URLScheme::shareFocus(std::nullopt, std::nullopt, 600, 1500), "share-focus",
         Pairs{{"progress", "600.0"}, {"goal", "1500.0"}}},
        {URLScheme::shareFocus("activity-1", "focus-1", 0.5, 1500), "share-focus",
         Pairs{{"progress", "0.5"}, {"goal", "1500.0"}, {"focusID", "focus-1"}, {"activityID", "activity-1"}}},
        {URLScheme::scheduleList(std::nullopt), "schedule-list", std::nullopt},
        {URLScheme::scheduleList(medium), "schedule-list", mediumPairs},
        {URLScheme::stopQuellaneBreak(), "stop-quellane-break", std::nullopt},
    };
    // SCOPED_TRACE prints the generated link with any failure. The action is checked twice: as the
    // route reports it and as the last path component of the parsed link.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route.url().absoluteString());
        EXPECT_EQ(c.route.action(), c.action);
        ReadLink link = readLink(c.route);
        EXPECT_EQ(link.action, c.action);
        EXPECT_EQ(link.query, c.query);
        if (!c.query) {
            EXPECT_EQ(c.route.url().absoluteString(), std::string("dorvane://x-callback-url/") + c.action);
        }
    }
    // An empty query is still a query to the route itself, but never reaches the link.
    EXPECT_EQ(URLScheme::startFocus(std::nullopt, std::nullopt).parameters(), Pairs{});
    // scheduleList without a context has no parameters at all, unlike startFocus above, yet both
    // end up as the same bare link.
    EXPECT_FALSE(URLScheme::scheduleList(std::nullopt).parameters());
    EXPECT_EQ(URLScheme::scheme(), "dorvane");
    // The scheme link alone is the scheme name followed by "://", with no host.
    EXPECT_EQ(URLScheme::schemeURL().absoluteString(), "dorvane://");
}

// A value full of URL syntax (&, =, #, ?, a space, an already escaped %20 and a non-ASCII letter)
// must come back byte for byte as one pair; readLink fails on a fragment or a repeated widget_name
// if escaping let any of it through.
TEST_F(URLSchemeTests, ValuesCannotBreakOrAddPairs) {
    const std::string hostile = "a&widget_name=evil#x?y z%20ü";
    auto link = readLink(URLScheme::startFocus(hostile, Context("My Widget", WidgetFamily::systemLarge)));
    EXPECT_EQ(link.query, (Pairs{{"tagId", hostile}, {"widget_name", "My Widget"}, {"widget_family", "large"}}));
    // An activity id shaped like extra pairs stays one activityID value and does not replace
    // progress, which still reads "1.0", the realDescription of 1.
    auto share = readLink(URLScheme::shareFocus("id=1&progress=0", std::nullopt, 1, 2));
    EXPECT_EQ(share.query, (Pairs{{"progress", "1.0"}, {"goal", "2.0"}, {"activityID", "id=1&progress=0"}}));
    // Ordinary ids are written as they are.
    EXPECT_EQ(URLScheme::startFocus("0A1B-2C3D", std::nullopt).url().absoluteString(),
              "dorvane://x-callback-url/start-focus?tagId=0A1B-2C3D");
}

// Raw values 0 to 9 of ScreenTimeDataType map in order to the identifiers below as the written
// "type", and 10 is out of range.
TEST_F(URLSchemeTests, DataTypesRangesAndActionsByTheirTexts) {
    const char* identifiers[] = {"screenTime", "pickups",           "checkingEvery", "walkingLife", "indoorLife",
                                 "bestBreak",  "continuouslyUsage", "lastPickup",    "firstPickup", "sleepTime"};
    for (int raw = 0; raw < 10; ++raw) {
        auto type = ScreenTimeDataType::fromRawValue(raw);
        ASSERT_TRUE(type);
        EXPECT_EQ(readLink(URLScheme::viewScreenTime(type, std::nullopt, std::nullopt)).query->at("type"),
                  identifiers[raw]);
    }
    EXPECT_FALSE(ScreenTimeDataType::fromRawValue(10));
    for (auto range :
         {StatisticsDateRange::day, StatisticsDateRange::week, StatisticsDateRange::month, StatisticsDateRange::year}) {
        // The written dateRange must parse back through StatisticsDateRange::fromRawValue to the
        // range it came from, so writer and reader agree on every text.
        auto query = readLink(URLScheme::viewFocus(URLScheme::TagType::all(), range, std::nullopt)).query;
        EXPECT_EQ(StatisticsDateRange::fromRawValue(query->at("dateRange")), range);
    }
    for (const char* action : {"open", "pause", "resume", "stop", "startBreak", "skipBreak"}) {
        auto parsed = URLScheme::CurrentFocusAction::fromRawValue(action);
        ASSERT_TRUE(parsed) << action;
        EXPECT_EQ(readLink(URLScheme::currentFocus(*parsed)).query->at("action"), action);
    }
    // fromRawValue matches exactly: another case, a snake-case spelling or an empty string give no
    // action.
    for (const char* other : {"Open", "skip_break", ""})
        EXPECT_FALSE(URLScheme::CurrentFocusAction::fromRawValue(other));
}

// Each family maps to one text and back; accessoryCorner is written as "corner" but reads back as
// systemSmall, as the readBack column shows. Contexts made this way are neither stand-by nor
// control.
TEST_F(URLSchemeTests, WidgetContextFamiliesRoundTrip) {
    struct Case {
        WidgetFamily family;
        const char* name;
        WidgetFamily readBack;
    } cases[] = {
        {WidgetFamily::systemSmall, "small", WidgetFamily::systemSmall},
        {WidgetFamily::systemMedium, "medium", WidgetFamily::systemMedium},
        {WidgetFamily::systemLarge, "large", WidgetFamily::systemLarge},
        {WidgetFamily::systemExtraLarge, "extra_large", WidgetFamily::systemExtraLarge},
        {WidgetFamily::accessoryCorner, "corner", WidgetFamily::systemSmall},
        {WidgetFamily::accessoryCircular, "circular", WidgetFamily::accessoryCircular},
        {WidgetFamily::accessoryRectangular, "rectangular", WidgetFamily::accessoryRectangular},
        {WidgetFamily::accessoryInline, "inline", WidgetFamily::accessoryInline},
    };
    for (const auto& c : cases) {
        Context context("W", c.family);
        EXPECT_EQ(context.familyName(), c.name);
        auto back = Context::fromParameters(context.parameters());
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(back->family(), c.readBack) << c.name;
        EXPECT_EQ(back->name, "W");
        EXPECT_FALSE(back->isStandBy || back->isControl);
    }

    // A context that is both stand-by and control writes "stand_by", so reading it back keeps only
    // stand-by, and its family becomes systemSmall.
    Context both("W", WidgetFamily::systemMedium, true);
    both.isControl = true;
    EXPECT_EQ(both.parameters().at("widget_family"), "stand_by");
    auto standBy = Context::fromParameters(both.parameters());
    EXPECT_TRUE(standBy->isStandBy && !standBy->isControl);
    EXPECT_EQ(standBy->family(), WidgetFamily::systemSmall);
    auto control = Context::fromParameters(Context::control("C").parameters());
    EXPECT_TRUE(control->isControl && !control->isStandBy);

    // A raw family outside the enum has no family() and prints as "nil"; an unknown family text,
    // by contrast, reads back as systemSmall.
    Context unknown("W", WidgetFamily::systemSmall);
    unknown.familyRaw = 42;
    EXPECT_FALSE(unknown.family());
    EXPECT_EQ(unknown.familyName(), "nil");
    EXPECT_EQ(Context::fromParameters({{"widget_name", "W"}, {"widget_family", "unknown"}})->family(),
              WidgetFamily::systemSmall);
    // fromParameters needs both widget_name and widget_family; missing either one yields nothing.
    EXPECT_FALSE(Context::fromParameters({}));
    EXPECT_FALSE(Context::fromParameters({{"widget_name", "W"}}));
    EXPECT_FALSE(Context::fromParameters({{"widget_family", "small"}}));
}

// The family a text reads as depends on the system set through SystemInfo: under 14 "extra_large"
// falls back to systemSmall but under 15 it is kept, and "circular" falls back under 15.4 while
// "rectangular" and "inline" are kept under 16.
TEST_F(URLSchemeTests, FamiliesTheRunningSystemLacksReadAsSmall) {
    struct Case {
        OperatingSystemVersion system;
        const char* text;
        WidgetFamily expected;
    } cases[] = {
        {{14, 0, 0}, "extra_large", WidgetFamily::systemSmall},
        {{15, 0, 0}, "extra_large", WidgetFamily::systemExtraLarge},
        {{15, 4, 0}, "circular", WidgetFamily::systemSmall},
        {{16, 0, 0}, "rectangular", WidgetFamily::accessoryRectangular},
        {{16, 0, 0}, "inline", WidgetFamily::accessoryInline},
        {{13, 0, 0}, "medium", WidgetFamily::systemSmall},  // no widgets: familyRaw 0
    };
    for (const auto& c : cases) {
        SystemInfo::setSystem("iOS", c.system);
        auto context = Context::fromParameters({{"widget_name", "W"}, {"widget_family", c.text}});
        ASSERT_TRUE(context);
        EXPECT_EQ(context->family(), c.expected) << c.system.description() << " " << c.text;
    }
    // Under version 13 even a medium context prints "nil", while the "control" text still marks a
    // context as a control.
    SystemInfo::setSystem("iOS", OperatingSystemVersion{13, 0, 0});
    EXPECT_EQ(Context("W", WidgetFamily::systemMedium).familyName(), "nil");
    EXPECT_TRUE(Context::fromParameters({{"widget_name", "W"}, {"widget_family", "control"}})->isControl);
}

// realDescription prints the shortest digits that give the value back; a whole number in fixed
// form gets ".0" (1500 becomes "1500.0", -0.0 keeps its sign), 1.0 / 3 gives sixteen 3s, and from
// 1e-05 down or at 1e16 it switches to exponent form with a sign and two exponent digits.
TEST(RealDescriptionTests, ShortestDigitsWithAFraction) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {1500, "1500.0"},
        {600, "600.0"},
        {0, "0.0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {123.456, "123.456"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1.5e-7, "1.5e-07"},
        {1e16, "1e+16"},
        {4294967295.0, "4294967295.0"},
        {1.0 / 3, "0.3333333333333333"},
    };
    for (const auto& c : cases) EXPECT_EQ(dorvane::realDescription(c.value), c.text) << c.text;
}
