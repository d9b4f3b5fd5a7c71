// The locked-for widget: its two modes, their timers and fallbacks, and the link.
#include "LockScreenTestSupport.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/ui/Builder.hpp"
#include "shared/WidgetDatabase.hpp"
#include "shared/WidgetKind.hpp"
#include "widgets/lockscreen/LockedForWidget.hpp"

namespace {

using dorvane::LockedForWidget;
using dorvane::WidgetDatabase;
using platform::Date;
using platform::WidgetFamily;
using LockedEntry = LockedForWidget::Entry;
using LockedEntryView = LockedForWidget::EntryView;

class LockedForWidgetTests : public lockscreentest::LockScreenTest {
protected:
    static platform::ResolvedNode draw(const LockedEntry& entry, WidgetFamily family,
                                       std::optional<Date> at = std::nullopt) {
        auto env = lockScreen(family);
        if (at) env.now = *at;
        return laidOut(platform::ui::Component("Entry", LockedEntryView{entry}), platform::widgetCanvasSize(family), env);
    }
};

TEST_F(LockedForWidgetTests, TheLockTimeAloneDecidesTheMode) {
    Date now = Date::now();
    struct Case {
        const char* name;
        std::optional<Date> lock, unlock;
        bool lockedFor;
        Date reference;
        const char* line;  // the rectangular timer line when the entry is built
    } cases[] = {
        {"locked, unlocked later", now - 3600, now - 60, true, now - 3600, "Locked for 1:00:00"},
        {"unlocked 10 minutes ago", std::nullopt, now - 600, false, now - 600, "In use for 10:00"},
        {"nothing stored", std::nullopt, std::nullopt, false, now, "In use for 0:00"},
    };
    for (const auto& c : cases) {
        WidgetDatabase::setLastestLockTime(c.lock);
        WidgetDatabase::setLastestUnlockTime(c.unlock);
        auto entry = LockedEntry::make(now);
        EXPECT_EQ(entry.isLockedFor(), c.lockedFor) << c.name;
        EXPECT_EQ(entry.referenceTime(), c.reference) << c.name;
        EXPECT_EQ(entry.unlockTime, c.unlock.value_or(now)) << c.name;
        auto tree = draw(entry, WidgetFamily::accessoryRectangular);
        EXPECT_EQ(shown(tree, "timerLine"), c.line) << c.name;
        // The since line is the reference time of day, in the region's clock.
        auto expected = LockedEntryView{entry}.sinceLine().shownString(lockScreen(WidgetFamily::accessoryRectangular));
        EXPECT_EQ(shown(tree, "sinceLine"), expected) << c.name;
        EXPECT_NE(expected.find(" – now"), std::string::npos) << expected;
        // The timer line alone takes the accent.
        EXPECT_EQ(find(tree, "timerLine")->group, platform::RenderGroup::accent) << c.name;
        EXPECT_EQ(find(tree, "sinceLine")->group, platform::RenderGroup::standard) << c.name;
    }
}

TEST_F(LockedForWidgetTests, TimersCountOnWithoutNewEntriesAndTheCircularLockedTimerStopsAfterTenDays) {
    Date now = Date::now();
    WidgetDatabase::setLastestLockTime(now - 60);
    auto locked = LockedEntry::make(now);
    EXPECT_EQ(shown(draw(locked, WidgetFamily::accessoryCircular), "timer"), "1:00");
    EXPECT_EQ(shown(draw(locked, WidgetFamily::accessoryCircular, now + 3540), "timer"), "1:00:00");
    EXPECT_EQ(shown(draw(locked, WidgetFamily::accessoryCircular, now + 20 * 86400), "timer"), "240:00:00");
    EXPECT_EQ(images(draw(locked, WidgetFamily::accessoryCircular)),
              std::vector<std::string>{"lockscreen.lockfor.vibrant.15"});

    WidgetDatabase::setLastestLockTime(std::nullopt);
    WidgetDatabase::setLastestUnlockTime(now - 60);
    auto inUse = LockedEntry::make(now);
    EXPECT_EQ(shown(draw(inUse, WidgetFamily::accessoryCircular, now + 20 * 86400), "timer"), "480:01:00");
    EXPECT_EQ(images(draw(inUse, WidgetFamily::accessoryCircular)),
              std::vector<std::string>{"lockscreen.pickups.vibrant.15"});
}

TEST_F(LockedForWidgetTests, InlineFallsBackToTheIconAndTheBareTimer) {
    Date now = Date::now();
    WidgetDatabase::setLastestLockTime(now - 125);
    auto entry = LockedEntry::make(now);
    auto wide = draw(entry, WidgetFamily::accessoryInline);
    EXPECT_EQ(shown(wide, "inline.long"), "Locked for 2:05");
    EXPECT_TRUE(images(wide).empty());
    auto env = lockScreen(WidgetFamily::accessoryInline);
    auto narrow = laidOut(platform::ui::Component("Entry", LockedEntryView{entry}), {70, 26}, env);
    EXPECT_EQ(shown(narrow, "inline.long"), "<none>");
    EXPECT_EQ(shown(narrow, "inline.short"), "2:05");
    EXPECT_EQ(images(narrow), std::vector<std::string>{"lockscreen.lockfor.vibrant.22"});
}

TEST_F(LockedForWidgetTests, OneEntryThatNeverExpiresAndALinkThatOpensTheApplication) {
    LockedForWidget::Provider provider;
    platform::TimelineProviderContext context;
    std::optional<platform::Timeline<LockedEntry>> timeline;
    provider.getTimeline(context, [&](auto t) { timeline = t; });
    ASSERT_EQ(timeline->entries.size(), 1u);
    EXPECT_EQ(timeline->entries[0].date, Date::now());
    EXPECT_EQ(timeline->policy, platform::TimelineReloadPolicy::never());
    auto widget = LockedForWidget().body();
    EXPECT_EQ(widget.kind(), "LockScreen.LockedForWidget");
    EXPECT_FALSE(widget.intentKind());
    EXPECT_EQ(widget.families().size(), 3u);

    auto entry = LockedEntry::make(Date::now());
    for (auto [family, name] : {std::pair{WidgetFamily::accessoryInline, "inline"},
                                {WidgetFamily::accessoryCircular, "circular"},
                                {WidgetFamily::accessoryRectangular, "rectangular"}})
        EXPECT_TRUE(sameURL(widgetURL(draw(entry, family)),
                            std::string("dorvane://x-callback-url/open-from-widget?widget_name=LockedForWidget&"
                                        "widget_family=") +
                                name));
    // No reload helper names the kind: only the phone side's writes reload it.
    for (const auto& kind : dorvane::WidgetCenter::focusWidgetKinds()) EXPECT_NE(kind, "LockScreen.LockedForWidget");
    for (const auto& kind : dorvane::WidgetCenter::screenTimeWidgetKinds())
        EXPECT_NE(kind, "LockScreen.LockedForWidget");
}

}  // namespace
