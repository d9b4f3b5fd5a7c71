// The screen-time-of-days entries: the two chart slots taken from the chart items,
// the kind matched from an item, the day records read for a week or a month and
// those after the entry's date left out, the environment copied into every
// sub-entry, and the provider's one entry.
#include "core/Intents/ViewScreenTimeWidgetIntentHandler.hpp"
#include "shared/AppGroupKeys.hpp"
#include "widgets/screentime/ScreenTimeFixture.hpp"
#include "widgets/screentime/ScreenTimeOfDaysWidget.hpp"

using dorvane::DateRange;
using dorvane::ScreenTimeDataType;
using dorvane::ScreenTimeOfDaysConfigurationIntent;
using dorvane::ScreenTimeOfDaysEntry;
using dorvane::ScreenTimeOfDaysEntrySingleData;
using dorvane::ScreenTimeValue;
using dorvane::ScreenTimeWidgetDataType;
using dorvane::ScreenTimeWidgetDataTypeWithDateRange;
using dorvane::WidgetTheme;
using platform::Date;

namespace {

class ScreenTimeOfDaysEntryTests : public screentimetest::ScreenTimeWidgetTest {
protected:
    static ScreenTimeWidgetDataTypeWithDateRange chartItem(const std::string& id, const std::string& name,
                                                           DateRange range) {
        ScreenTimeWidgetDataTypeWithDateRange item(id + "." + std::to_string(static_cast<int>(range)), name);
        item.setDataID(id);
        item.setDataName(name);
        item.setDateRange(range);
        return item;
    }
    static ScreenTimeOfDaysConfigurationIntent intentWith(std::vector<ScreenTimeWidgetDataTypeWithDateRange> items) {
        ScreenTimeOfDaysConfigurationIntent intent;
        intent.setChartItems(std::move(items));
        intent.setTheme(WidgetTheme::dark);
        return intent;
    }
};

TEST_F(ScreenTimeOfDaysEntryTests, ChartSlotsFromTheChartItems) {
    struct Slot {
        std::string id;
        ScreenTimeDataType type;
        DateRange range;
    };
    struct Case {
        const char* name;
        std::optional<std::vector<ScreenTimeWidgetDataTypeWithDateRange>> items;
        Slot first, second;
    } cases[] = {
        {"no items",
         std::nullopt,
         {"screenTime", ScreenTimeDataType::screenTime, DateRange::weekly},
         {"screenTime", ScreenTimeDataType::screenTime, DateRange::weekly}},
        {"empty list",
         std::vector<ScreenTimeWidgetDataTypeWithDateRange>{},
         {"screenTime", ScreenTimeDataType::screenTime, DateRange::weekly},
         {"screenTime", ScreenTimeDataType::screenTime, DateRange::weekly}},
        {"one item",
         std::vector{chartItem("pickups", "Pickups", DateRange::monthly)},
         {"pickups", ScreenTimeDataType::pickups, DateRange::monthly},
         {"pickups", ScreenTimeDataType::pickups, DateRange::monthly}},
        {"three items",
         std::vector{chartItem("firstPickup", "First", DateRange::weekly),
                     chartItem("sleepTime", "Sleep", DateRange::monthly),
                     chartItem("pickups", "Pickups", DateRange::weekly)},
         {"firstPickup", ScreenTimeDataType::firstPickup, DateRange::weekly},
         {"sleepTime", ScreenTimeDataType::sleepTime, DateRange::monthly}},
        {"unknown kind under its own title",
         std::vector{chartItem("bogus", "Mystery", DateRange::unknown)},
         {"bogus", ScreenTimeDataType::screenTime, DateRange::unknown},
         {"bogus", ScreenTimeDataType::screenTime, DateRange::unknown}},
    };
    for (const auto& c : cases) {
        ScreenTimeOfDaysConfigurationIntent intent;
        intent.setChartItems(c.items);
        ScreenTimeOfDaysEntry entry(Date::now(), intent);
        for (const auto& [data, slot] :
             {std::pair{entry.weeklyEntry, c.first}, std::pair{entry.monthlyEntry, c.second}}) {
            EXPECT_EQ(data.item.identifier(), slot.id) << c.name;
            EXPECT_EQ(data.screenTimeType, slot.type) << c.name;
            EXPECT_EQ(data.dateRange, slot.range) << c.name;
        }
    }
    ScreenTimeOfDaysConfigurationIntent unknown;
    unknown.setChartItems(std::vector{chartItem("bogus", "Mystery", DateRange::weekly)});
    EXPECT_EQ(ScreenTimeOfDaysEntry(Date::now(), unknown).weeklyEntry.item.displayString(), "Mystery");
}

TEST_F(ScreenTimeOfDaysEntryTests, DaysOfThePeriodUpToTheEntrysDate) {
    screentimetest::writeFixtureSuite();
    const auto item = dorvane::ViewScreenTimeWidgetIntentHandler::defaultPickupsItem();
    // Today is Wednesday 1 May: Monday to Wednesday of the week, 1 May alone of the month.
    ScreenTimeOfDaysEntrySingleData week(Date::now(), item, DateRange::weekly, WidgetTheme::unknown);
    ASSERT_EQ(week.screenTimeOfDays.size(), 3u);
    EXPECT_EQ(week.screenTimeOfDays.back().startOfDay, screentimetest::utcMidnight(2024, 5, 1));
    ScreenTimeOfDaysEntrySingleData unset(Date::now(), item, DateRange::unknown, WidgetTheme::unknown);
    EXPECT_EQ(unset.screenTimeOfDays.size(), 3u);
    ScreenTimeOfDaysEntrySingleData month(Date::now(), item, DateRange::monthly, WidgetTheme::unknown);
    ASSERT_EQ(month.screenTimeOfDays.size(), 1u);

    // The later days of the stored week count in nothing: the figures equal those of the kept days.
    auto kept = screentimetest::fixtureWeek();
    kept.erase(kept.begin() + 3, kept.end());
    for (const auto& type : ScreenTimeDataType::allCases()) {
        EXPECT_EQ(week.averageValue(type), dorvane::averageValue(kept, type)) << type.identifier();
        EXPECT_EQ(week.totalValue(type), dorvane::totalValue(kept, type)) << type.identifier();
        EXPECT_EQ(week.valueRange(type), dorvane::valueRange(kept, type)) << type.identifier();
    }
    // Pickups of the kept days: 75, 40, 47.
    EXPECT_EQ(week.averageValue(ScreenTimeDataType::pickups), ScreenTimeValue::times(54));
    EXPECT_EQ(week.totalValue(ScreenTimeDataType::pickups), ScreenTimeValue::times(162));

    // No record stored: no days, figures without payload, no range.
    dorvane::AppGroupKeys::screenTimeThisMonth().reset();
    ScreenTimeOfDaysEntrySingleData none(Date::now(), item, DateRange::monthly, WidgetTheme::unknown);
    EXPECT_TRUE(none.screenTimeOfDays.empty());
    EXPECT_EQ(none.averageValue(ScreenTimeDataType::pickups), ScreenTimeValue::times({}));
    EXPECT_FALSE(none.valueRange(ScreenTimeDataType::pickups));
}

TEST_F(ScreenTimeOfDaysEntryTests, EnvironmentReachesEverySubEntry) {
    auto entry = ScreenTimeOfDaysEntry(Date::now(), intentWith({chartItem("pickups", "Pickups", DateRange::monthly)}));
    EXPECT_EQ(entry.screenTimeEntry.configurationTheme, WidgetTheme::dark);
    EXPECT_EQ(entry.weeklyEntry.configurationTheme, WidgetTheme::dark);
    dorvane::WidgetEnvironmentValues live{platform::ColorScheme::dark, true, true};
    auto copy = entry.withEnvironment(live);
    EXPECT_EQ(copy.widgetEnvironment, live);
    EXPECT_EQ(copy.screenTimeEntry.widgetEnvironment, live);
    EXPECT_EQ(copy.weeklyEntry.widgetEnvironment, live);
    EXPECT_EQ(copy.monthlyEntry.widgetEnvironment, live);
    EXPECT_EQ(copy.monthlyEntry.item.identifier(), entry.monthlyEntry.item.identifier());
    EXPECT_EQ(entry.weeklyEntry.widgetEnvironment, dorvane::WidgetEnvironmentValues::default_());
}

TEST_F(ScreenTimeOfDaysEntryTests, ProviderGivesOneEntryReloadedAtItsEnd) {
    dorvane::ScreenTimeOfDaysWidget::Provider provider;
    platform::TimelineProviderContext context;
    auto placeholder = provider.placeholder(context);
    EXPECT_EQ(placeholder.weeklyEntry.screenTimeType, ScreenTimeDataType::screenTime);
    EXPECT_EQ(placeholder.monthlyEntry.dateRange, DateRange::weekly);
    EXPECT_FALSE(placeholder.screenTimeEntry.mainItems);
    int calls = 0;
    provider.getTimeline(intentWith({}), context, [&](platform::Timeline<ScreenTimeOfDaysEntry> timeline) {
        ++calls;
        ASSERT_EQ(timeline.entries.size(), 1u);
        EXPECT_EQ(timeline.entries[0].date, Date::now());
        EXPECT_EQ(timeline.policy, platform::TimelineReloadPolicy::atEnd());
    });
    EXPECT_EQ(calls, 1);
}

}  // namespace
