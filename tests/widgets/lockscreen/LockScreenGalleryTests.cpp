// Every lock-screen widget drawn as the lock screen shows it: each family, on a
// 16.0 and a 16.1 iPhone, from the records a phone would publish and from an
// empty suite; the accented rendering where a header or line is marked. A few
// pictures are compared with reference images. With DORVANE_GALLERY_DIR set, each
// picture is also written there to be looked at.
#include <cstdlib>
#include <filesystem>

#include "LockScreenTestSupport.hpp"
#include "shared/WidgetDatabase.hpp"
#include "widgets/focus/LSFocusSpecificTagWidget.hpp"
#include "widgets/lockscreen/LSFocusSummaryWidget.hpp"
#include "widgets/lockscreen/LSScreenTimeDataWidget.hpp"
#include "widgets/lockscreen/LSStartFocusWidget.hpp"
#include "widgets/lockscreen/LockScreenSupport.hpp"
#include "widgets/lockscreen/LockedForWidget.hpp"
#include "platform/ui/Builder.hpp"

namespace {

using dorvane::AppGroupKeys;
using dorvane::FocusTimeToday;
using dorvane::FocusType;
using dorvane::ScreenTimeOfDays;
using dorvane::ScreenTimeToday;
using dorvane::WidgetFocusState;
using platform::Date;
using platform::DateInterval;
using platform::WidgetFamily;
using platform::WidgetRenderingMode;

class LockScreenGalleryTests : public lockscreentest::LockScreenTest {
protected:
    // What the phone would have published in the morning: tags, a countdown running
    // for five minutes, today's and this week's figures, the goals, the last lock.
    static void writeFixture() {
        Date now = Date::now();
        auto reading = tag("read", "Reading", "📚", FocusType::countdown(1500));
        AppGroupKeys::widgetTags().set({reading, tag("walk", "Walk", std::nullopt, FocusType::addTime())});
        AppGroupKeys::currentFocusState().set(
            WidgetFocusState(reading, reading.focusType, WidgetFocusState::State::countdown, false, 300, 1500));
        Date monday = now - 2 * 86400;
        std::vector<ScreenTimeToday> days;
        std::vector<FocusTimeToday> focus;
        double screen[] = {14400, 9000, 5400}, minutes[] = {50, 0, 25};
        std::int64_t pickups[] = {62, 48, 21};
        for (int i = 0; i < 3; ++i) {
            Date day = monday + 86400.0 * i;
            days.emplace_back(day, screen[i], pickups[i], 1200.0, 900.0, 2400.0, day + 25000, day + 80000, 26000.0,
                              DateInterval(day + 30000, day + 35400), DateInterval(day + 40000, day + 42400));
            FocusTimeToday record;
            record.date = day;
            record.focusTimes.emplace_back("read", "📚", "Reading", minutes[i] * 60, 3600.0, "#FE9A6B");
            focus.push_back(record);
        }
        AppGroupKeys::screenTimeToday().set(days.back());
        AppGroupKeys::screenTimeThisWeek().set(ScreenTimeOfDays(days));
        AppGroupKeys::focusTimeToday().set(focus.back());
        AppGroupKeys::focusTimeThisWeek().set(focus);
        AppGroupKeys::widgetScreenTimeGoal().set(18000.0);
        AppGroupKeys::widgetPickupsGoal().set(std::int64_t{60});
        dorvane::WidgetDatabase::setLastestLockTime(now - 754);
    }

    static std::vector<platform::WidgetConfiguration> widgets() {
        return {dorvane::LSScreenTimeDataWidget().body(), dorvane::LockedForWidget().body(),
                dorvane::LSFocusSummaryWidget().body(), dorvane::LSFocusSpecificTagWidget().body(),
                dorvane::LSStartFocusWidget().body()};
    }

    // The first entry of the widget's timeline drawn in the family.
    static platform::RenderedWidget render(const platform::WidgetConfiguration& widget, WidgetFamily family,
                                           const std::string& version, WidgetRenderingMode mode) {
        auto env = lockScreen(family, version);
        platform::TimelineProviderContext context;
        context.family = family;
        context.environment = env;
        std::optional<platform::WidgetTimelineViews> timeline;
        widget.getTimeline(context, [&](platform::WidgetTimelineViews views) { timeline = views; });
        EXPECT_TRUE(timeline && !timeline->entries.empty()) << widget.kind();
        platform::WidgetRenderRequest request;
        request.family = family;
        request.mode = mode;
        request.scale = 2;
        return platform::renderWidget(timeline->entries.at(0).view, request, env);
    }

    // The entry views of widgets configured with a tag or a figure, as their content draws them.
    struct Configured {
        std::string name;
        platform::View view;
        // What shows the configuration: the tag's emoji among the texts shown, or the figure's icon.
        std::string emoji;
        std::string iconPrefix;
    };
    static std::vector<Configured> configuredViews() {
        Date now = Date::now();
        dorvane::LSFocusSpecificTagConfigurationIntent tagIntent;
        tagIntent.setTag(dorvane::LSFocusTag(std::string("read"), "Reading"));
        dorvane::LSFocusSummaryConfigurationIntent summaryIntent;
        summaryIntent.setTag(dorvane::LSFocusTag(std::string("read"), "Reading"));
        std::vector<Configured> views;
        views.push_back({"LockScreen.FocusSpecificTagWidget.read",
                         dorvane::lockscreen::content(platform::ui::Component(
                             "Entry", dorvane::LSFocusSpecificTagWidget::EntryView{
                                          dorvane::LSFocusSpecificTagWidget::Entry::make(now, tagIntent)})),
                         "📚", ""});
        views.push_back({"LockScreen.FocusSummaryWidget.read",
                         platform::ui::Component("Entry", dorvane::LSFocusSummaryWidget::EntryView::reading(
                                                              dorvane::LSFocusSummaryWidget::Entry::make(
                                                                  now, summaryIntent))),
                         "📚", ""});
        for (const char* type : {"pickups", "bestBreak", "lastPickup"}) {
            dorvane::LSScreenTimeDataConfigurationIntent intent;
            intent.setDataType(dorvane::LSScreenTimeDataType(std::string(type), type));
            views.push_back({std::string("LockScreen.ScreenTimeDataWidget.") + type,
                             dorvane::lockscreen::content(platform::ui::Component(
                                 "Entry", dorvane::LSScreenTimeDataWidget::EntryView{
                                              dorvane::LSScreenTimeDataWidget::Entry::make(now, intent)})),
                             "", std::string("lockscreen.") + type + "."});
        }
        return views;
    }

    // Whether the node is drawn: neither it nor any view above it is an alternative not taken.
    static bool drawn(const platform::ResolvedNode& node) {
        for (const auto* at = &node; at; at = at->parent)
            if (at->hidden) return false;
        return true;
    }
    // The drawn texts that show `part`.
    static std::size_t drawnTexts(const platform::ResolvedNode& tree, const std::string& part) {
        auto showing = platform::query::textContaining(part);
        auto texts = platform::query::findAll(
            tree, [&](const platform::ResolvedNode& node) { return showing(node) && drawn(node); });
        return texts.size();
    }
    // The drawn images whose asset name begins so.
    static std::size_t drawnIcons(const platform::ResolvedNode& tree, const std::string& prefix) {
        auto icons = platform::query::findAll(tree, [&](const platform::ResolvedNode& node) {
            const auto* image = std::get_if<platform::nodes::ImageLeaf>(&node.data);
            return image && image->name.rfind(prefix, 0) == 0 && drawn(node);
        });
        return icons.size();
    }

    static void keep(const platform::Image& image, const std::string& name) {
        if (const char* folder = std::getenv("DORVANE_GALLERY_DIR")) {
            std::filesystem::create_directories(folder);
            image.writePNG(std::filesystem::path(folder) / (name + ".png"));
        }
    }
};

TEST_F(LockScreenGalleryTests, EveryWidgetDrawsInEveryFamilyOnBothSystemsWithAndWithoutRecords) {
    for (bool fixture : {false, true}) {
        if (fixture) writeFixture();
        for (const char* version : {"16.0", "16.1"}) {
            for (const auto& widget : widgets()) {
                for (WidgetFamily family : {WidgetFamily::accessoryInline, WidgetFamily::accessoryCircular,
                                            WidgetFamily::accessoryRectangular}) {
                    auto rendered = render(widget, family, version, WidgetRenderingMode::vibrant);
                    std::string name = widget.kind() + "-" + platform::widgetFamilyName(family) + "-" + version +
                                       (fixture ? "-fixture" : "-empty");
                    ASSERT_TRUE(rendered.image) << name;
                    EXPECT_FALSE(rendered.image->isBlank()) << name;
                    keep(*rendered.image, name);
                    if (family == WidgetFamily::accessoryRectangular &&
                        (widget.kind() == "LockScreen.LockedForWidget" ||
                         widget.kind() == "LockScreen.StartFocusWidget" ||
                         widget.kind() == "LockScreen.FocusSpecificTagWidget")) {
                        auto accented = render(widget, family, version, WidgetRenderingMode::accented);
                        ASSERT_TRUE(accented.image) << name;
                        keep(*accented.image, name + "-accented");
                    }
                }
            }
        }
    }
}

TEST_F(LockScreenGalleryTests, ConfiguredWidgetsDrawTheirTagOrFigure) {
    writeFixture();
    for (const char* version : {"16.0", "16.1"}) {
        for (const auto& configured : configuredViews()) {
            for (WidgetFamily family :
                 {WidgetFamily::accessoryInline, WidgetFamily::accessoryCircular, WidgetFamily::accessoryRectangular}) {
                platform::WidgetRenderRequest request;
                request.family = family;
                request.mode = WidgetRenderingMode::vibrant;
                auto rendered = platform::renderWidget(configured.view, request, lockScreen(family, version));
                std::string file =
                    configured.name + "-" + platform::widgetFamilyName(family) + "-" + version + "-configured";
                ASSERT_TRUE(rendered.image) << file;
                EXPECT_FALSE(rendered.image->isBlank()) << file;
                if (!configured.emoji.empty()) {
                    EXPECT_GE(drawnTexts(rendered.tree, configured.emoji), 1u)
                        << file << ": " << platform::query::shownText(rendered.tree);
                }
                if (!configured.iconPrefix.empty()) {
                    EXPECT_GE(drawnIcons(rendered.tree, configured.iconPrefix), 1u) << file;
                }
                keep(*rendered.image, file);
            }
        }
    }
}

TEST_F(LockScreenGalleryTests, PicturesMatchTheirReferences) {
    writeFixture();
    struct Case {
        const char* file;
        platform::WidgetConfiguration widget;
        WidgetFamily family;
        WidgetRenderingMode mode;
    } cases[] = {
        {"start-focus-rectangular", dorvane::LSStartFocusWidget().body(), WidgetFamily::accessoryRectangular,
         WidgetRenderingMode::vibrant},
        {"start-focus-rectangular-accented", dorvane::LSStartFocusWidget().body(), WidgetFamily::accessoryRectangular,
         WidgetRenderingMode::accented},
        {"screen-time-circular", dorvane::LSScreenTimeDataWidget().body(), WidgetFamily::accessoryCircular,
         WidgetRenderingMode::vibrant},
        {"screen-time-rectangular", dorvane::LSScreenTimeDataWidget().body(), WidgetFamily::accessoryRectangular,
         WidgetRenderingMode::vibrant},
        {"locked-for-rectangular", dorvane::LockedForWidget().body(), WidgetFamily::accessoryRectangular,
         WidgetRenderingMode::vibrant},
    };
    for (const auto& c : cases) {
        auto rendered = render(c.widget, c.family, "16.1", c.mode);
        ASSERT_TRUE(rendered.image) << c.file;
        keep(*rendered.image, c.file);
        EXPECT_TRUE(widgettest::matchesReference(*rendered.image, std::string("lockscreen-") + c.file)) << c.file;
    }
}

}  // namespace
