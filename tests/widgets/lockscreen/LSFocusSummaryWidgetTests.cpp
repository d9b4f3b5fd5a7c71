// The lock-screen focus summary widget: the tag it holds, today's time of that tag
// (or of all tags) as a line, a ring or a badge, the week's average and the link.
#include "LockScreenTestSupport.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/lockscreen/LSFocusSummaryWidget.hpp"

namespace {

using dorvane::AppGroupKeys;
using dorvane::FocusTimeToday;
using dorvane::LSFocusSummaryConfigurationIntent;
using dorvane::LSFocusSummaryWidget;
using dorvane::LSFocusTag;
using platform::Date;
using platform::WidgetFamily;
using Entry = LSFocusSummaryWidget::Entry;
using EntryView = LSFocusSummaryWidget::EntryView;

class LSFocusSummaryWidgetTests : public lockscreentest::LockScreenTest {
protected:
    void SetUp() override {
        LockScreenTest::SetUp();
        AppGroupKeys::widgetTags().set({tag("read", "Reading", "📚"), tag("tea", "Tea", std::nullopt),
                                        tag("read", "Reading twice", "📖")});
    }
    static LSFocusSummaryConfigurationIntent configured(std::optional<std::string> identifier) {
        LSFocusSummaryConfigurationIntent intent;
        intent.setTag(LSFocusTag(std::move(identifier), "Tag"));
        return intent;
    }
    // Today's record: one entry per (tag, seconds, goal).
    static FocusTimeToday today(std::vector<std::tuple<std::string, double, std::optional<double>>> entries,
                                Date date = Date::now()) {
        FocusTimeToday record;
        record.date = date;
        for (const auto& [id, seconds, goal] : entries)
            record.focusTimes.emplace_back(id, std::nullopt, id, seconds, goal, "#FF0000");
        return record;
    }
    static platform::ResolvedNode draw(const Entry& entry, WidgetFamily family) {
        return drawn(platform::ui::Component("Entry", EntryView::reading(entry)), family);
    }
    static Entry entryFor(std::optional<std::string> identifier) {
        return Entry::make(Date::now(), identifier ? configured(identifier) : LSFocusSummaryConfigurationIntent());
    }
};

TEST_F(LSFocusSummaryWidgetTests, TheEntryHoldsTheFirstStoredTagOfTheConfiguredIdElseAllTags) {
    EXPECT_EQ(entryFor("read").tag->title, "Reading");
    EXPECT_FALSE(entryFor("LockScreen.AllFocusSummary").tag);
    EXPECT_FALSE(entryFor("deleted").tag);
    EXPECT_FALSE(entryFor(std::nullopt).tag);

    LSFocusSummaryWidget::Provider provider;
    platform::TimelineProviderContext context;
    EXPECT_FALSE(provider.placeholder(context).tag);
    std::optional<Entry> snapshot;
    provider.getSnapshot(configured("tea"), context, [&](Entry e) { snapshot = e; });
    EXPECT_EQ(snapshot->tag->id, "tea");
    std::optional<platform::Timeline<Entry>> timeline;
    provider.getTimeline(configured("tea"), context, [&](auto t) { timeline = t; });
    ASSERT_EQ(timeline->entries.size(), 2u);
    EXPECT_EQ(timeline->entries[1].date - timeline->entries[0].date, 900);
    EXPECT_EQ(timeline->policy, platform::TimelineReloadPolicy::atEnd());

    // A deleted tag draws like the all-tags option, and its link is for all tags.
    AppGroupKeys::focusTimeToday().set(today({{"read", 5400, std::nullopt}, {"walk", 1800, std::nullopt}}));
    auto deleted = draw(entryFor("deleted"), WidgetFamily::accessoryInline);
    auto all = draw(entryFor(std::nullopt), WidgetFamily::accessoryInline);
    EXPECT_EQ(shown(deleted, "inline.text"), "Focus · 2H0M");
    EXPECT_EQ(platform::query::dump(deleted), platform::query::dump(all));
    EXPECT_TRUE(sameURL(widgetURL(deleted), "dorvane://x-callback-url/view-focus-time?tagId=All&dateRange=week&"
                                            "widget_name=LSFocusSummaryWidget&widget_family=inline"));
    auto reading = draw(entryFor("read"), WidgetFamily::accessoryCircular);
    EXPECT_TRUE(sameURL(widgetURL(reading), "dorvane://x-callback-url/view-focus-time?tagId=read&dateRange=week&"
                                            "widget_name=LSFocusSummaryWidget&widget_family=circular"));
}

TEST_F(LSFocusSummaryWidgetTests, InlineLineJoinsEmojiAndTitleWithoutASpace) {
    AppGroupKeys::focusTimeToday().set(today({{"read", 5400, std::nullopt}}));
    EXPECT_EQ(shown(draw(entryFor("read"), WidgetFamily::accessoryInline), "inline.text"), "📚Reading · 1H30M");
    EXPECT_EQ(shown(draw(entryFor("tea"), WidgetFamily::accessoryInline), "inline.text"), "Tea · 0M");
    auto all = draw(entryFor(std::nullopt), WidgetFamily::accessoryInline);
    EXPECT_EQ(images(all), std::vector<std::string>{"lockscreen.focus.29"});
    // Nothing stored: zero.
    AppGroupKeys::focusTimeToday().set(std::nullopt);
    EXPECT_EQ(shown(draw(entryFor(std::nullopt), WidgetFamily::accessoryInline), "inline.text"), "Focus · 0M");
}

TEST_F(LSFocusSummaryWidgetTests, CircularRingTowardsTheTagsGoalOrABadge) {
    struct Case {
        const char* name;
        std::optional<std::string> tag;
        std::optional<FocusTimeToday> record;
        const char* kind;  // "gauge" or "badge"
        const char* text;
        double value, maximum;
        std::vector<std::string> images;
    } cases[] = {
        {"past its goal", "read", today({{"read", 5400, 3600}}), "gauge", "1.5 📚", 5400, 5400, {}},
        {"half its goal", "read", today({{"read", 1800, 3600}}), "gauge", "0.5 📚", 1800, 3600, {}},
        {"a goal of 0, nothing done", "read", today({{"read", 0, -5}}), "gauge", "0.0 📚", 0, 1, {}},
        {"no goal", "read", today({{"read", 1800, std::nullopt}}), "badge", "📚 0.5", 0, 0, {}},
        {"no goal, no emoji", "tea", today({{"tea", 1800, std::nullopt}}), "badge", "0.5", 0, 0, {}},
        {"no record of the tag", "read", today({{"walk", 1800, 600}}), "badge", "0.0", 0, 0, {"lockscreen.focus.29"}},
        {"no record today", "read", std::nullopt, "badge", "0.0", 0, 0, {"lockscreen.focus.29"}},
        {"all tags", std::nullopt, today({{"read", 1800, 3600}, {"walk", 3600, std::nullopt}}), "badge", "1.5", 0, 0,
         {"lockscreen.focus.29"}},
    };
    for (const auto& c : cases) {
        AppGroupKeys::focusTimeToday().set(c.record);
        auto tree = draw(entryFor(c.tag), WidgetFamily::accessoryCircular);
        const auto* node = find(tree, c.kind);
        ASSERT_TRUE(node) << c.name;
        EXPECT_EQ(platform::query::shownText(*node), c.text) << c.name;
        EXPECT_EQ(images(tree), c.images) << c.name;
        if (std::string(c.kind) != "gauge") continue;
        const auto& gauge = std::get<platform::nodes::GaugeLeaf>(node->children.at(0).data);
        EXPECT_EQ(gauge.value, c.value) << c.name;
        EXPECT_EQ(gauge.maximum, c.maximum) << c.name;
    }
}

TEST_F(LSFocusSummaryWidgetTests, TheWeekAveragesOnlyTheDaysWithFocus) {
    Date monday = Date::now() - 3 * 86400;
    std::vector<FocusTimeToday> week;
    double seconds[] = {3600, 0, 0, 1800};
    for (int i = 0; i < 4; ++i)
        week.push_back(today({{"read", seconds[i], std::nullopt}, {"walk", 60, std::nullopt}}, monday + 86400.0 * i));
    AppGroupKeys::focusTimeThisWeek().set(week);
    auto reading = EntryView::reading(entryFor("read")).week();
    EXPECT_EQ(reading.average, 2700);
    ASSERT_EQ(reading.points.size(), 4u);
    EXPECT_EQ(reading.points[3], (std::pair{monday + 3 * 86400.0, 1800.0}));
    EXPECT_EQ(EntryView::reading(entryFor(std::nullopt)).week().points[1].second, 60);
    AppGroupKeys::focusTimeThisWeek().set({});
    EXPECT_EQ(EntryView::reading(entryFor("read")).week().average, 0);

    AppGroupKeys::focusTimeToday().set(today({{"read", 5400, std::nullopt}}));
    // The header's first text that fits: the tag's name with its time when it fits beside its emoji,
    // else the time alone.
    auto fits = draw(entryFor("read"), WidgetFamily::accessoryRectangular);
    EXPECT_EQ(shown(fits, "header.long"), "Reading · 1H30M");
    EXPECT_EQ(shown(fits, "header.short"), "<none>");
    AppGroupKeys::widgetTags().set({tag("read", "Reading the longest novels aloud", "📚")});
    auto tree = draw(entryFor("read"), WidgetFamily::accessoryRectangular);
    EXPECT_EQ(shown(tree, "header.long"), "<none>");
    EXPECT_EQ(shown(tree, "header.short"), "1H30M");
    auto all = draw(entryFor(std::nullopt), WidgetFamily::accessoryRectangular);
    EXPECT_EQ(shown(all, "header.long"), "Focus · 1H30M");
    EXPECT_EQ(images(all).at(0), "lockscreen.focus.20");
}

}  // namespace
