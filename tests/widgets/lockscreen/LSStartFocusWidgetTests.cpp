// The lock-screen start-focus widget: one entry that carries only its date, the
// stored focus state read each time it is drawn, and the focus page's link.
#include "LockScreenTestSupport.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/lockscreen/LSStartFocusWidget.hpp"

namespace {

using dorvane::AppGroupKeys;
using dorvane::FocusType;
using dorvane::LSStartFocusWidget;
using dorvane::WidgetFocusState;
using platform::WidgetFamily;

class LSStartFocusWidgetTests : public lockscreentest::LockScreenTest {
protected:
    static platform::View entryView(const LSStartFocusWidget::Entry& entry) {
        return platform::ui::Component("LSStartFocusWidget.EntryView", LSStartFocusWidget::EntryView{entry});
    }
};

TEST_F(LSStartFocusWidgetTests, EveryAnswerIsOneEntryDatedAtTheCallAndTheTimelineNeverReloads) {
    useSystem("16.0");
    auto widget = LSStartFocusWidget().body();
    EXPECT_EQ(widget.kind(), "LockScreen.StartFocusWidget");
    EXPECT_FALSE(widget.intentKind());
    EXPECT_EQ(widget.families(), (std::vector<WidgetFamily>{WidgetFamily::accessoryInline,
                                                             WidgetFamily::accessoryCircular,
                                                             WidgetFamily::accessoryRectangular}));
    EXPECT_EQ(widget.displayName(), "StartToFocusWidget.Name");
    EXPECT_FALSE(widget.contentMarginsAreDisabled());

    LSStartFocusWidget::Provider provider;
    platform::TimelineProviderContext context;
    auto now = platform::Date::now();
    EXPECT_EQ(provider.placeholder(context).date, now);
    std::optional<LSStartFocusWidget::Entry> snapshot;
    provider.getSnapshot(context, [&](LSStartFocusWidget::Entry entry) { snapshot = entry; });
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->date, now);
    std::optional<platform::Timeline<LSStartFocusWidget::Entry>> timeline;
    provider.getTimeline(context, [&](platform::Timeline<LSStartFocusWidget::Entry> t) { timeline = t; });
    ASSERT_TRUE(timeline);
    ASSERT_EQ(timeline->entries.size(), 1u);
    EXPECT_EQ(timeline->entries[0].date, now);
    EXPECT_EQ(timeline->policy, platform::TimelineReloadPolicy::never());

    // Before iOS 16 there is no family and nothing to draw.
    useSystem("15.7");
    auto old = LSStartFocusWidget().body();
    EXPECT_TRUE(old.families().empty());
    auto tree = laidOut(old.placeholder(context).view, {155, 155}, environment("15.7"));
    EXPECT_TRUE(platform::query::findAll(tree, platform::query::kind("Text")).empty());
    EXPECT_TRUE(images(tree).empty());
}

TEST_F(LSStartFocusWidgetTests, WithNothingStoredItInvitesToStartAndOpensTheFocusPage) {
    LSStartFocusWidget::Entry entry{platform::Date::now()};
    auto tree = drawn(entryView(entry), WidgetFamily::accessoryRectangular);
    EXPECT_EQ(shown(tree, "header"), "Start to Focus");
    EXPECT_EQ(images(tree), std::vector<std::string>{"lockscreen.focus.20"});
    EXPECT_NE(shown(tree, "quote"), "<none>");
    for (auto [family, name] : {std::pair{WidgetFamily::accessoryInline, "inline"},
                                {WidgetFamily::accessoryCircular, "circular"},
                                {WidgetFamily::accessoryRectangular, "rectangular"}}) {
        auto drawnTree = drawn(entryView(entry), family);
        EXPECT_TRUE(sameURL(widgetURL(drawnTree), std::string("dorvane://x-callback-url/view-focus-time?widget_name="
                                                              "LSStartFocusWidget&widget_family=") +
                                                      name))
            << widgetURL(drawnTree);
    }
}

TEST_F(LSStartFocusWidgetTests, TheEntryHoldsNoFocusDataSoEachDrawingReadsTheStoredState) {
    LSStartFocusWidget::Entry entry{platform::Date::now()};
    auto before = drawn(entryView(entry), WidgetFamily::accessoryInline);
    EXPECT_EQ(shown(before, "inline.long"), "Start to Focus");
    AppGroupKeys::currentFocusState().set(WidgetFocusState(tag("read", "Reading", "📚"), FocusType::countdown(1500),
                                                           WidgetFocusState::State::countdown, false, 300, 1500));
    auto after = drawn(entryView(entry), WidgetFamily::accessoryInline);
    EXPECT_EQ(shown(after, "inline.long"), "📚Reading · 20:00");
    // Whatever runs, the tap opens the focus page, not a new focus.
    EXPECT_NE(widgetURL(after).find("/view-focus-time?"), std::string::npos) << widgetURL(after);
}

}  // namespace
