// The lock-screen screen-time data widget: its entries, the figure of each data
// type, the texts, gauge and badge, the week charts and the link.
#include "LockScreenTestSupport.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/lockscreen/LSScreenTimeDataWidget.hpp"

namespace {

using dorvane::AppGroupKeys;
using dorvane::LSScreenTimeDataConfigurationIntent;
using dorvane::LSScreenTimeDataType;
using dorvane::LSScreenTimeDataWidget;
using dorvane::ScreenTimeDataType;
using dorvane::ScreenTimeOfDays;
using dorvane::ScreenTimeToday;
using platform::Date;
using platform::DateInterval;
using platform::WidgetFamily;
using DataEntry = LSScreenTimeDataWidget::Entry;
using DataEntryView = LSScreenTimeDataWidget::EntryView;

class LSScreenTimeDataWidgetTests : public lockscreentest::LockScreenTest {
protected:
    static ScreenTimeToday day(Date start, std::optional<double> screenTime, std::optional<std::int64_t> pickups = {},
                               std::optional<double> walking = {}) {
        return ScreenTimeToday(start, screenTime, pickups, std::nullopt, std::nullopt, walking, std::nullopt,
                               std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    static LSScreenTimeDataConfigurationIntent configured(std::optional<std::string> identifier) {
        LSScreenTimeDataConfigurationIntent intent;
        intent.setDataType(LSScreenTimeDataType(std::move(identifier), "Figure"));
        return intent;
    }
    // An entry of the type with today's record and no week.
    static DataEntry entryOf(ScreenTimeDataType type, std::optional<ScreenTimeToday> today) {
        DataEntry entry;
        entry.date = Date::now();
        entry.dataType = type;
        entry.screenTimeToday = std::move(today);
        return entry;
    }
    static platform::ResolvedNode draw(const DataEntry& entry, WidgetFamily family) {
        return drawn(platform::ui::Component("Entry", DataEntryView{entry}), family);
    }
};

TEST_F(LSScreenTimeDataWidgetTests, TheFigureOfEachDataType) {
    Date start = Date::now();
    ScreenTimeToday full(start, 7200, 42, 900, 600, 1800, start + 3600, start + 80000, 27000,
                         DateInterval(start + 100, start + 5500), DateInterval(start, start + 1200));
    ScreenTimeToday empty = day(start, std::nullopt);
    struct Case {
        ScreenTimeDataType type;
        std::optional<double> full, empty;
    } cases[] = {
        {ScreenTimeDataType::screenTime, 7200, {}},       {ScreenTimeDataType::pickups, 42.0, {}},
        {ScreenTimeDataType::checkingEvery, 600, {}},     {ScreenTimeDataType::walkingLife, 1800, {}},
        {ScreenTimeDataType::indoorLife, 5400, {}},       {ScreenTimeDataType::bestBreak, 5400, {}},
        {ScreenTimeDataType::continuouslyUsage, 1200, {}}, {ScreenTimeDataType::lastPickup, {}, {}},
        {ScreenTimeDataType::firstPickup, {}, {}},        {ScreenTimeDataType::sleepTime, 27000, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dorvane::value(full, c.type), c.full) << c.type.identifier();
        EXPECT_EQ(dorvane::value(empty, c.type), c.empty) << c.type.identifier();
    }
    // Indoor life needs both figures.
    EXPECT_FALSE(dorvane::value(day(start, 7200), ScreenTimeDataType::indoorLife));
}

TEST_F(LSScreenTimeDataWidgetTests, EntriesTakeTheConfiguredTypeAndTheRecordsAsStored) {
    Date now = Date::now();
    // Nothing stored: no figures, an empty week, goals absent rather than defaulted.
    auto bare = DataEntry::make(now, LSScreenTimeDataConfigurationIntent());
    EXPECT_EQ(bare.dataType, ScreenTimeDataType::screenTime);
    EXPECT_FALSE(bare.screenTimeGoal);
    EXPECT_FALSE(bare.pickupsGoal);
    EXPECT_FALSE(bare.sleepTimeGoal);
    EXPECT_FALSE(bare.screenTimeToday);
    EXPECT_TRUE(bare.screenTimeThisWeek.empty());

    struct Case {
        std::optional<std::string> identifier;
        ScreenTimeDataType type;
    } cases[] = {{std::nullopt, ScreenTimeDataType::screenTime},
                 {"pickups", ScreenTimeDataType::pickups},
                 {"sleepTime", ScreenTimeDataType::sleepTime},
                 {"", ScreenTimeDataType::screenTime},
                 {"naps", ScreenTimeDataType::screenTime}};
    for (const auto& c : cases)
        EXPECT_EQ(DataEntry::make(now, configured(c.identifier)).dataType, c.type) << c.identifier.value_or("none");

    AppGroupKeys::widgetScreenTimeGoal().set(9000.0);
    AppGroupKeys::widgetPickupsGoal().set(std::int64_t{50});
    AppGroupKeys::screenTimeToday().set(day(now, 3600, 12));
    AppGroupKeys::screenTimeThisWeek().set(ScreenTimeOfDays({day(now - 86400, 100), day(now, 3600, 12)}));
    auto stored = DataEntry::make(now, configured("pickups"));
    EXPECT_EQ(stored.screenTimeGoal, 9000.0);
    EXPECT_EQ(stored.pickupsGoal, 50);
    EXPECT_FALSE(stored.sleepTimeGoal);
    ASSERT_TRUE(stored.screenTimeToday);
    EXPECT_EQ(stored.screenTimeToday->pickupTimes, 12);
    ASSERT_EQ(stored.screenTimeThisWeek.size(), 2u);
    EXPECT_EQ(stored.screenTimeThisWeek[0].screenTime, 100.0);

    LSScreenTimeDataWidget::Provider provider;
    platform::TimelineProviderContext context;
    std::optional<platform::Timeline<DataEntry>> timeline;
    provider.getTimeline(configured("pickups"), context, [&](auto t) { timeline = t; });
    ASSERT_TRUE(timeline);
    ASSERT_EQ(timeline->entries.size(), 2u);
    EXPECT_EQ(timeline->entries[0].date, now);
    EXPECT_EQ(timeline->entries[1].date, now + 900);
    EXPECT_EQ(timeline->policy, platform::TimelineReloadPolicy::atEnd());
    for (const auto& entry : timeline->entries) {
        EXPECT_EQ(entry.dataType, ScreenTimeDataType::pickups);
        EXPECT_EQ(entry.screenTimeToday->pickupTimes, 12);
    }
    EXPECT_EQ(provider.placeholder(context).dataType, ScreenTimeDataType::screenTime);
}

TEST_F(LSScreenTimeDataWidgetTests, TheSnapshotShowsTheConfiguredFigureNotAlwaysScreenTime) {
    AppGroupKeys::screenTimeToday().set(
        ScreenTimeToday(Date::now(), 12600, 40, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        25200, std::nullopt, std::nullopt));
    LSScreenTimeDataWidget::Provider provider;
    platform::TimelineProviderContext context;
    std::optional<DataEntry> snapshot;
    provider.getSnapshot(configured("sleepTime"), context, [&](DataEntry entry) { snapshot = entry; });
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->dataType, ScreenTimeDataType::sleepTime);
    auto tree = draw(*snapshot, WidgetFamily::accessoryInline);
    EXPECT_EQ(shown(tree, "text.titledDuration"), "Sleep Time · 7H0M");
}

TEST_F(LSScreenTimeDataWidgetTests, TextsOfEachKindOfFigure) {
    Date start = Date::now();
    auto breakOf = [&](double seconds) {
        return ScreenTimeToday(start, 1, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt, DateInterval(start, start + seconds), std::nullopt);
    };
    auto pickups = [&](std::int64_t count) { return day(start, 1, count); };
    ScreenTimeToday withPickupDates(start, 1, 1, std::nullopt, std::nullopt, std::nullopt, start + 3600,
                                    start + 80000, std::nullopt, std::nullopt, std::nullopt);
    struct Case {
        const char* name;
        DataEntry entry;
        const char* circular;
        const char* shortValue;
        const char* titledShort;
        const char* durationValue;
        const char* titledDuration;
    } cases[] = {
        {"screen time 12,600 s", entryOf(ScreenTimeDataType::screenTime, day(start, 12600)), "3.5", "3.5h",
         "Screen Time · 3.5h", "3H30M", "Screen Time · 3H30M"},
        {"no record", entryOf(ScreenTimeDataType::screenTime, std::nullopt), "0.0", "0.0h", "Screen Time · 0.0h",
         "0M", "Screen Time · 0M"},
        {"best break 5,400 s", entryOf(ScreenTimeDataType::bestBreak, breakOf(5400)), "1.5", "1.5h",
         "Best Break · 1.5h", "1H30M", "Best Break · 1H30M"},
        {"best break 1,500 s", entryOf(ScreenTimeDataType::bestBreak, breakOf(1500)), "25m", "0.4h",
         "Best Break · 0.4h", "25M", "Best Break · 25M"},
        {"best break 42 s", entryOf(ScreenTimeDataType::bestBreak, breakOf(42)), "42s", "0.0h", "Best Break · 0.0h",
         "0M", "Best Break · 0M"},
        {"1,234 pickups", entryOf(ScreenTimeDataType::pickups, pickups(1234)), "1234", "1234", "Pickups · 1234",
         "1234", "Pickups · 1234"},
        {"42 pickups", entryOf(ScreenTimeDataType::pickups, pickups(42)), "42", "42", "Pickups · 42", "42",
         "Pickups · 42"},
        {"first pickup", entryOf(ScreenTimeDataType::firstPickup, withPickupDates), "", "", "First Pickup · ", "", ""},
        {"last pickup", entryOf(ScreenTimeDataType::lastPickup, withPickupDates), "", "", "Last Pickup · ", "", ""},
    };
    auto env = environment();
    for (const auto& c : cases) {
        DataEntryView view{c.entry};
        EXPECT_EQ(view.circularValueText(), c.circular) << c.name;
        EXPECT_EQ(view.shortValueText(), c.shortValue) << c.name;
        EXPECT_EQ(view.titledShortText().shownString(env), c.titledShort) << c.name;
        EXPECT_EQ(view.durationValueText().shownString(env), c.durationValue) << c.name;
        EXPECT_EQ(view.titledDurationText().shownString(env), c.titledDuration) << c.name;
    }
}

TEST_F(LSScreenTimeDataWidgetTests, CircularGaugeTowardsTheGoalSettingOrABadge) {
    Date start = Date::now();
    struct Case {
        const char* name;
        DataEntry entry;
        bool gauge;
        double value, maximum;
        const char* text;
        double fontSize;
    } cases[] = {
        {"screen time", entryOf(ScreenTimeDataType::screenTime, day(start, 12600)), true, 12600, 18000, "3.5", 28},
        {"1,234 pickups", entryOf(ScreenTimeDataType::pickups, day(start, 1, 1234)), true, 1234, 60, "1234", 17},
        {"42 pickups", entryOf(ScreenTimeDataType::pickups, day(start, 1, 42)), true, 42, 60, "42", 28},
        {"no record", entryOf(ScreenTimeDataType::sleepTime, std::nullopt), true, 0, 28800, "0.0", 28},
        {"indoor life", entryOf(ScreenTimeDataType::indoorLife, day(start, 7200, 1, 1800)), false, 0, 0, "1.5", 15},
        {"last pickup", entryOf(ScreenTimeDataType::lastPickup, day(start, 1)), false, 0, 0, "", 15},
    };
    for (const auto& c : cases) {
        auto tree = draw(c.entry, WidgetFamily::accessoryCircular);
        const auto* gauge = find(tree, "gauge");
        EXPECT_EQ(gauge != nullptr, c.gauge) << c.name;
        EXPECT_EQ(find(tree, "badge") != nullptr, !c.gauge) << c.name;
        std::string icon = "lockscreen." + c.entry.dataType.identifier() + ".vibrant.15";
        EXPECT_EQ(images(tree), std::vector<std::string>{icon}) << c.name;
        const auto* text = find(tree, c.gauge ? "gauge.value" : "badge.value");
        ASSERT_TRUE(text) << c.name;
        EXPECT_EQ(platform::query::shownText(*text), c.text) << c.name;
        EXPECT_EQ(platform::query::font(*text)->pointSize(), c.fontSize) << c.name;
        if (!gauge) continue;
        const auto* leaf = platform::query::findAll(*gauge, platform::query::kind("Gauge")).at(0);
        const auto& data = std::get<platform::nodes::GaugeLeaf>(leaf->data);
        EXPECT_EQ(data.value, c.value) << c.name;
        EXPECT_EQ(data.minimum, 0) << c.name;
        EXPECT_EQ(data.maximum, c.maximum) << c.name;
    }
    // The gauge reads the goal setting when drawn: a goal of 0 stands full once anything counts,
    // and one no person could set (below 0, from a damaged suite) reads as the default goal of 5 hours.
    const struct {
        double goal;
        double maximum, value;
    } goals[] = {{0, 1, 1}, {-60, 18000, 12600}};
    for (const auto& g : goals) {
        dorvane::Settings::setDefaultScreenTimeGoal(g.goal);
        auto tree = draw(entryOf(ScreenTimeDataType::screenTime, day(start, 12600)), WidgetFamily::accessoryCircular);
        const auto& leaf = std::get<platform::nodes::GaugeLeaf>(
            platform::query::findAll(tree, platform::query::kind("Gauge"))[0]->data);
        EXPECT_EQ(leaf.maximum, g.maximum) << g.goal;
        EXPECT_EQ(leaf.value, g.value) << g.goal;
    }
}

TEST_F(LSScreenTimeDataWidgetTests, InlineAndHeaderShowTheLongestTextThatFits) {
    Date start = Date::now();
    auto entry = entryOf(ScreenTimeDataType::screenTime, day(start, 12600));
    auto wide = draw(entry, WidgetFamily::accessoryInline);
    EXPECT_EQ(images(wide), std::vector<std::string>{"lockscreen.screenTime.vibrant.22"});
    EXPECT_EQ(shown(wide, "text.titledDuration"), "Screen Time · 3H30M");
    // Narrower lines take the next text that fits beside the icon (22 points and the spacing).
    DataEntryView view{entry};
    auto env = lockScreen(WidgetFamily::accessoryInline);
    auto idealWidth = [&](const platform::Text& text) {
        auto node = platform::resolve(text.view(), env);
        return platform::sizeThatFits(node, platform::ProposedSize::unspecified()).width;
    };
    struct Case {
        double width;
        const char* shown;
    } cases[] = {{30 + idealWidth(view.titledShortText()) + 1, "text.titledShort"},
                 {30 + idealWidth(view.durationValueText()) + 1, "text.durationValue"}};
    for (const auto& c : cases) {
        auto narrow = laidOut(platform::ui::Component("Entry", view), platform::Size{c.width, 26}, env);
        for (const char* id : {"text.titledDuration", "text.titledShort", "text.durationValue"})
            EXPECT_EQ(find(narrow, id) != nullptr, std::string(id) == c.shown) << c.width << " " << id;
    }
    // The first and last pickup have no figure: the empty first text always fits.
    auto last = draw(entryOf(ScreenTimeDataType::lastPickup, day(start, 1)), WidgetFamily::accessoryInline);
    EXPECT_EQ(shown(last, "text.titledDuration"), "");
    EXPECT_EQ(platform::query::shownText(last), "");
}

TEST_F(LSScreenTimeDataWidgetTests, WeekChartsAverageTheDaysWithAFigure) {
    Date start = Date::now() - 6 * 86400;
    std::vector<std::int64_t> pickups{0, 30, 45, 0, 0, 0, 0};
    std::vector<double> seconds{3600, 0, 7200};
    DataEntry counts = entryOf(ScreenTimeDataType::pickups, std::nullopt);
    for (std::size_t i = 0; i < pickups.size(); ++i)
        counts.screenTimeThisWeek.push_back(day(start + 86400.0 * i, 1, pickups[i]));
    counts.pickupsGoal = 40;
    auto countWeek = DataEntryView{counts}.pickupsWeek();
    EXPECT_EQ(countWeek.average, 37);
    EXPECT_EQ(countWeek.goal, 40);
    ASSERT_EQ(countWeek.points.size(), 7u);
    EXPECT_EQ(countWeek.points[2], (std::pair{start + 2 * 86400.0, std::int64_t{45}}));

    DataEntry durations = entryOf(ScreenTimeDataType::screenTime, std::nullopt);
    for (std::size_t i = 0; i < seconds.size(); ++i)
        durations.screenTimeThisWeek.push_back(day(start + 86400.0 * i, seconds[i]));
    durations.screenTimeGoal = 18000;
    durations.sleepTimeGoal = 28000;
    auto durationWeek = DataEntryView{durations}.durationWeek();
    EXPECT_EQ(durationWeek.average, 5400);
    EXPECT_EQ(durationWeek.goal, 18000);
    // Only screen and sleep time have a goal rule.
    durations.dataType = ScreenTimeDataType::sleepTime;
    EXPECT_EQ(DataEntryView{durations}.durationWeek().goal, 28000);
    durations.dataType = ScreenTimeDataType::indoorLife;
    EXPECT_FALSE(DataEntryView{durations}.durationWeek().goal);
    // An empty week: no bars, average 0; absent goals stay absent.
    auto empty = DataEntryView{entryOf(ScreenTimeDataType::pickups, std::nullopt)}.pickupsWeek();
    EXPECT_TRUE(empty.points.empty());
    EXPECT_EQ(empty.average, 0);
    EXPECT_FALSE(empty.goal);

    auto tree = draw(counts, WidgetFamily::accessoryRectangular);
    EXPECT_EQ(shown(tree, "text.titledDuration"), "Pickups · 0");
    EXPECT_EQ(images(tree).at(0), "lockscreen.pickups.vibrant.15");
}

TEST_F(LSScreenTimeDataWidgetTests, EveryFamilyOpensTheFiguresWeek) {
    auto entry = entryOf(ScreenTimeDataType::pickups, std::nullopt);
    for (auto [family, name] : {std::pair{WidgetFamily::accessoryInline, "inline"},
                                {WidgetFamily::accessoryCircular, "circular"},
                                {WidgetFamily::accessoryRectangular, "rectangular"}})
        EXPECT_TRUE(sameURL(widgetURL(draw(entry, family)),
                            std::string("dorvane://x-callback-url/view-screen-time?type=pickups&dateRange=week&"
                                        "widget_name=LSScreenTimeDataWidget&widget_family=") +
                                name))
            << widgetURL(draw(entry, family));
    auto env = lockScreen(WidgetFamily::systemMedium);
    EXPECT_TRUE(platform::query::findAll(laidOut(platform::ui::Component("Entry", DataEntryView{entry}), {329, 155}, env),
                                         platform::query::kind("Text"))
                    .empty());
}

}  // namespace
