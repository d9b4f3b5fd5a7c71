// The lock-screen widget of one tag: which stored tag it holds, which session it
// draws and where a tap leads.
#include "../lockscreen/LockScreenTestSupport.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/focus/LSFocusSpecificTagWidget.hpp"

namespace {

using dorvane::AppGroupKeys;
using dorvane::FocusType;
using dorvane::LSFocusSpecificTagConfigurationIntent;
using dorvane::LSFocusSpecificTagWidget;
using dorvane::LSFocusTag;
using dorvane::WidgetFocusState;
using platform::WidgetFamily;
using State = WidgetFocusState::State;

class LSFocusSpecificTagWidgetTests : public lockscreentest::LockScreenTest {
protected:
    void SetUp() override {
        LockScreenTest::SetUp();
        AppGroupKeys::widgetTags().set({tag("read", "Reading", "📚", FocusType::countdown(1800)),
                                        tag("read", "Reading again", "📖"), tag("walk", "Walk", "🚶")});
    }
    static LSFocusSpecificTagConfigurationIntent configured(std::optional<std::string> identifier) {
        LSFocusSpecificTagConfigurationIntent intent;
        intent.setTag(LSFocusTag(std::move(identifier), "Tag"));
        return intent;
    }
    static void store(const std::string& tagId, State state, bool paused) {
        AppGroupKeys::currentFocusState().set(
            WidgetFocusState(tag(tagId, tagId, "⭐️"), FocusType::countdown(1500), state, paused, 300, 1500));
    }
    static platform::ResolvedNode draw(const LSFocusSpecificTagWidget::Entry& entry, WidgetFamily family) {
        return drawn(platform::ui::Component("Entry", LSFocusSpecificTagWidget::EntryView{entry}), family);
    }
};

TEST_F(LSFocusSpecificTagWidgetTests, TheFirstStoredTagOfTheConfiguredIdIsTheEntrysTag) {
    auto now = platform::Date::now();
    auto entry = LSFocusSpecificTagWidget::Entry::make(now, configured("read"));
    ASSERT_TRUE(entry.tag);
    EXPECT_EQ(entry.tag->title, "Reading");
    EXPECT_FALSE(LSFocusSpecificTagWidget::Entry::make(now, configured("gone")).tag);
    EXPECT_FALSE(LSFocusSpecificTagWidget::Entry::make(now, configured(std::nullopt)).tag);
    EXPECT_FALSE(LSFocusSpecificTagWidget::Entry::make(now, LSFocusSpecificTagConfigurationIntent()).tag);

    LSFocusSpecificTagWidget::Provider provider;
    platform::TimelineProviderContext context;
    EXPECT_FALSE(provider.placeholder(context).tag);
    std::optional<LSFocusSpecificTagWidget::Entry> snapshot;
    provider.getSnapshot(configured("walk"), context, [&](auto e) { snapshot = e; });
    ASSERT_TRUE(snapshot && snapshot->tag);
    EXPECT_EQ(snapshot->tag->id, "walk");
    EXPECT_EQ(snapshot->date, now);
    std::optional<platform::Timeline<LSFocusSpecificTagWidget::Entry>> timeline;
    provider.getTimeline(configured("walk"), context, [&](auto t) { timeline = t; });
    ASSERT_TRUE(timeline);
    ASSERT_EQ(timeline->entries.size(), 1u);
    EXPECT_EQ(timeline->entries[0].date, now + 900);
    EXPECT_EQ(timeline->policy, platform::TimelineReloadPolicy::atEnd());

    auto widget = LSFocusSpecificTagWidget().body();
    EXPECT_EQ(widget.kind(), "LockScreen.FocusSpecificTagWidget");
    EXPECT_EQ(widget.intentKind(), "LSFocusSpecificTagConfigurationIntent");
    EXPECT_EQ(widget.displayName(), "FocusOnTagWidget.Name");
    useSystem("15.0");
    EXPECT_TRUE(LSFocusSpecificTagWidget().body().families().empty());
}

TEST_F(LSFocusSpecificTagWidgetTests, TheStateAndTheLinkFollowWhoseSessionIsStored) {
    auto now = platform::Date::now();
    const std::string startReading =
        "dorvane://x-callback-url/start-focus?tagId=read&widget_name=LSFocusSpecificTagWidget&widget_family=inline";
    const std::string focusPage =
        "dorvane://x-callback-url/view-focus-time?widget_name=LSFocusSpecificTagWidget&widget_family=inline";
    struct Case {
        const char* name;
        std::optional<std::string> configured;
        std::optional<std::pair<std::string, bool>> stored;  // tag id, paused
        const char* line;
        std::string link;
    } cases[] = {
        {"no session stored", "read", std::nullopt, "📚Start to Focus", startReading},
        {"a paused session of the tag", "read", std::pair{"read", true}, "⭐️read · 20:00", focusPage},
        {"a running session of the tag", "read", std::pair{"read", false}, "⭐️read · 20:00", focusPage},
        {"another tag's session", "read", std::pair{"walk", false}, "📚Start to Focus", startReading},
        {"a deleted tag", "gone", std::pair{"walk", false}, "Start to Focus", focusPage},
        {"no tag configured", std::nullopt, std::pair{"read", false}, "Start to Focus", focusPage},
    };
    for (const auto& c : cases) {
        AppGroupKeys::currentFocusState().set(std::nullopt);
        if (c.stored) store(c.stored->first, State::countdown, c.stored->second);
        auto entry = c.configured ? LSFocusSpecificTagWidget::Entry::make(now, configured(*c.configured))
                                  : LSFocusSpecificTagWidget::Entry::make(now, LSFocusSpecificTagConfigurationIntent());
        auto tree = draw(entry, WidgetFamily::accessoryInline);
        EXPECT_EQ(shown(tree, "inline.long"), c.line) << c.name;
        EXPECT_TRUE(sameURL(widgetURL(tree), c.link)) << c.name << ": " << widgetURL(tree);
    }
    // The configured tag not started shows its own goal (not the session's) on 16.0.
    AppGroupKeys::currentFocusState().set(std::nullopt);
    auto entry = LSFocusSpecificTagWidget::Entry::make(now, configured("read"));
    auto state = LSFocusSpecificTagWidget::EntryView{entry}.focusState();
    EXPECT_EQ(state->state, State::notStarted);
    EXPECT_EQ(state->goal, 0);
    EXPECT_EQ(shown(drawn(platform::ui::Component("Entry", LSFocusSpecificTagWidget::EntryView{entry}),
                          WidgetFamily::accessoryInline, "16.0"),
                    "inline.long"),
              "📚Reading · 30:00");
    // The family of the link is the one drawn.
    auto circular = draw(entry, WidgetFamily::accessoryCircular);
    EXPECT_NE(widgetURL(circular).find("widget_family=circular"), std::string::npos);
}

}  // namespace
