// The screen-time-today entry: the kinds taken from the configuration and the list
// the views fill their slots from, the value of each kind, the themes and the cells
// in and out of StandBy, the goals, and the provider's placeholder and timeline.
#include "core/Intents/ViewScreenTimeWidgetIntentHandler.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "shared/AppGroupKeys.hpp"
#include "widgets/screentime/ScreenTimeFixture.hpp"
#include "widgets/screentime/ScreenTimeTodayWidget.hpp"
#include "widgets/shell/DecorativeViews.hpp"

using dorvane::ScreenTimeDataType;
using dorvane::ScreenTimeEntry;
using dorvane::ScreenTimeWidgetDataType;
using dorvane::WidgetTheme;
using platform::Date;
using Kinds = std::vector<ScreenTimeDataType>;
using T = ScreenTimeDataType;

namespace {

class ScreenTimeEntryTests : public screentimetest::ScreenTimeWidgetTest {
protected:
    static ScreenTimeWidgetDataType item(std::optional<std::string> identifier) {
        return ScreenTimeWidgetDataType(std::move(identifier), "title");
    }
    static ScreenTimeEntry entryFor(std::optional<std::vector<ScreenTimeWidgetDataType>> items,
                                    WidgetTheme theme = WidgetTheme::unknown) {
        dorvane::ViewScreenTimeLargerWidgetIntent intent;
        intent.setMainItems(std::move(items));
        intent.setTheme(theme);
        return ScreenTimeEntry::make(Date::now(), intent);
    }
};

const Kinds phoneDefaults{T::screenTime, T::pickups,           T::checkingEvery, T::walkingLife, T::indoorLife,
                          T::bestBreak,  T::continuouslyUsage, T::lastPickup,    T::firstPickup, T::sleepTime};

TEST_F(ScreenTimeEntryTests, KindsFromTheConfiguration) {
    struct Case {
        const char* name;
        std::optional<std::vector<ScreenTimeWidgetDataType>> items;
        std::optional<Kinds> mainItems;
        Kinds autoFilling;
    } cases[] = {
        {"no list", std::nullopt, std::nullopt, phoneDefaults},
        {"empty list", std::vector<ScreenTimeWidgetDataType>{}, Kinds{}, phoneDefaults},
        {"unknown and missing identifiers dropped",
         std::vector{item("pickups"), item("bogus"), item(std::nullopt), item("screenTime")},
         Kinds{T::pickups, T::screenTime},
         {T::pickups, T::screenTime, T::checkingEvery, T::walkingLife, T::indoorLife, T::bestBreak,
          T::continuouslyUsage, T::lastPickup, T::firstPickup, T::sleepTime}},
        {"case matters", std::vector{item("ScreenTime")}, Kinds{}, phoneDefaults},
        {"repeated item kept twice",
         std::vector{item("pickups"), item("pickups")},
         Kinds{T::pickups, T::pickups},
         {T::pickups, T::pickups, T::screenTime, T::checkingEvery, T::walkingLife, T::indoorLife, T::bestBreak,
          T::continuouslyUsage, T::lastPickup, T::firstPickup, T::sleepTime}},
        {"pickups and sleep",
         std::vector{item("pickups"), item("sleepTime")},
         Kinds{T::pickups, T::sleepTime},
         {T::pickups, T::sleepTime, T::screenTime, T::checkingEvery, T::walkingLife, T::indoorLife, T::bestBreak,
          T::continuouslyUsage, T::lastPickup, T::firstPickup}},
    };
    for (const auto& c : cases) {
        auto entry = entryFor(c.items);
        EXPECT_EQ(entry.mainItems, c.mainItems) << c.name;
        EXPECT_EQ(entry.autoFillingItems, c.autoFilling) << c.name;
    }
}

TEST_F(ScreenTimeEntryTests, ATabletLeavesSleepOutUnlessChosen) {
    platform::SystemInfo::setDevice(platform::DeviceInfo::iPad());
    auto defaults = entryFor(std::nullopt);
    EXPECT_EQ(defaults.autoFillingItems, Kinds(phoneDefaults.begin(), phoneDefaults.end() - 1));
    auto chosen = entryFor(std::vector{item("sleepTime")});
    EXPECT_EQ(chosen.autoFillingItems.size(), 10u);
    EXPECT_EQ(chosen.autoFillingItems.front(), T::sleepTime);
}

TEST_F(ScreenTimeEntryTests, ValuesFromTodaysRecord) {
    // Without a record every kind keeps its case with an absent payload.
    auto empty = entryFor(std::nullopt);
    EXPECT_FALSE(empty.data);
    EXPECT_EQ(empty.value(T::pickups).kind(), dorvane::DataValue::Kind::times);
    EXPECT_FALSE(empty.value(T::pickups).timesValue());
    EXPECT_EQ(empty.value(T::lastPickup).kind(), dorvane::DataValue::Kind::date);
    EXPECT_FALSE(empty.value(T::lastPickup).dateValue());

    auto today = screentimetest::emptyDay(screentimetest::utcMidnight(2024, 5, 1));
    today.screenTime = 7200;
    today.walkingLife = 1800;
    today.pickupTimes = 0;
    today.firstPickupDate = today.startOfDay + 25200;
    today.bestBreak = platform::DateInterval(today.startOfDay + 3600, 2700.0);
    dorvane::AppGroupKeys::screenTimeToday().set(today);
    auto entry = entryFor(std::nullopt);
    EXPECT_EQ(entry.value(T::indoorLife).timeIntervalValue(), 5400);
    EXPECT_EQ(entry.value(T::pickups).timesValue(), 0);  // a stored zero stays zero
    EXPECT_EQ(entry.value(T::bestBreak).timeIntervalValue(), 2700);
    EXPECT_FALSE(entry.value(T::continuouslyUsage).timeIntervalValue());
    EXPECT_EQ(entry.value(T::firstPickup).dateValue(), today.startOfDay + 25200);
    EXPECT_FALSE(entry.value(T::sleepTime).timeIntervalValue());

    today.walkingLife.reset();
    dorvane::AppGroupKeys::screenTimeToday().set(today);
    EXPECT_FALSE(entryFor(std::nullopt).value(T::indoorLife).timeIntervalValue());
}

TEST_F(ScreenTimeEntryTests, ThemesInAndOutOfStandBy) {
    struct Case {
        WidgetTheme configured;
        bool standBy;
        dorvane::ColorTheme::Value icon;
        WidgetTheme cell;
    } cases[] = {
        {WidgetTheme::unknown, false, dorvane::ColorTheme::system, WidgetTheme::unknown},
        {WidgetTheme::system, false, dorvane::ColorTheme::system, WidgetTheme::system},
        {WidgetTheme::light, false, dorvane::ColorTheme::light, WidgetTheme::light},
        {WidgetTheme::dark, false, dorvane::ColorTheme::dark, WidgetTheme::dark},
        {WidgetTheme::light, true, dorvane::ColorTheme::dark, WidgetTheme::dark},
        {WidgetTheme::unknown, true, dorvane::ColorTheme::dark, WidgetTheme::dark},
    };
    for (const auto& c : cases) {
        auto entry = entryFor(std::nullopt, c.configured);
        entry.widgetEnvironment.isStandBy = c.standBy;
        EXPECT_EQ(entry.iconColorTheme(), c.icon);
        EXPECT_EQ(entry.cellTheme(), c.cell);
    }
}

TEST_F(ScreenTimeEntryTests, ProgressCellsMeasureAgainstTheGoals) {
    auto entry = entryFor(std::nullopt, WidgetTheme::light);
    auto screenTime = entry.progressCell<dorvane::DataEntryWithProgressView>(T::screenTime);
    ASSERT_TRUE(screenTime.totalValue);
    EXPECT_EQ(screenTime.totalValue->timeIntervalValue(), 18000);
    EXPECT_EQ(screenTime.title, T(T::screenTime).title());
    EXPECT_EQ(screenTime.theme, WidgetTheme::light);
    EXPECT_FALSE(screenTime.progressTintColors);
    EXPECT_FALSE(screenTime.maxProgressValue);
    auto pickups = entry.progressCell<dorvane::SingleDataEntryWithProgressView>(T::pickups);
    ASSERT_TRUE(pickups.totalValue);
    EXPECT_EQ(pickups.totalValue->timesValue(), 60);
    EXPECT_FALSE(entry.progressCell<dorvane::DataEntryWithProgressView>(T::checkingEvery).totalValue);

    // Goals are read when the cell is made.
    dorvane::Settings::setDefaultScreenTimeGoal(7200);
    EXPECT_EQ(entry.progressCell<dorvane::DataEntryWithProgressView>(T::screenTime).totalValue->timeIntervalValue(),
              7200);

    // StandBy: dark cells and orange tints whatever the configured theme.
    entry.widgetEnvironment.isStandBy = true;
    auto standBy = entry.progressCell<dorvane::DataEntryWithProgressView>(T::pickups);
    EXPECT_EQ(standBy.theme, WidgetTheme::dark);
    ASSERT_TRUE(standBy.progressTintColors);
    EXPECT_EQ(standBy.progressTintColors->regular, dorvane::WidgetColors::widgetOrange());
    EXPECT_EQ(standBy.progressTintColors->bold, dorvane::WidgetColors::widgetOrange());

    auto cell = entry.dataCell(T::walkingLife, dorvane::DataEntryView::Direction::vertical);
    EXPECT_EQ(cell.direction, dorvane::DataEntryView::Direction::vertical);
    EXPECT_EQ(cell.theme, WidgetTheme::dark);
    EXPECT_EQ(cell.title, T(T::walkingLife).title());
}

TEST_F(ScreenTimeEntryTests, PlaceholderIsBuiltOnceAndTheTimelineHoldsOneEntry) {
    dorvane::ScreenTimeTodayWidget::Provider provider;
    platform::TimelineProviderContext context;
    auto first = provider.placeholder(context);
    EXPECT_EQ(first.mainItems, (Kinds{T::screenTime, T::pickups}));
    EXPECT_EQ(first.configurationTheme, WidgetTheme::unknown);
    EXPECT_EQ(first.widgetEnvironment, dorvane::WidgetEnvironmentValues::default_());
    EXPECT_FALSE(first.data);

    // A record written and time passed since: the placeholder stays as it was made.
    screentimetest::writeFixtureSuite();
    clock->advance(3600);
    auto second = provider.placeholder(context);
    EXPECT_EQ(second.date, first.date);
    EXPECT_FALSE(second.data);

    int calls = 0;
    dorvane::ViewScreenTimeLargerWidgetIntent intent;
    provider.getTimeline(intent, context, [&](platform::Timeline<ScreenTimeEntry> timeline) {
        ++calls;
        ASSERT_EQ(timeline.entries.size(), 1u);
        EXPECT_EQ(timeline.policy, platform::TimelineReloadPolicy::atEnd());
        EXPECT_EQ(timeline.entries[0].date, Date::now());
        EXPECT_TRUE(timeline.entries[0].data);
    });
    provider.getSnapshot(intent, context, [&](ScreenTimeEntry entry) {
        ++calls;
        EXPECT_EQ(entry.date, Date::now());
        EXPECT_FALSE(entry.mainItems);
    });
    EXPECT_EQ(calls, 2);
}

}  // namespace
