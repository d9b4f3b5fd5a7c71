#include "widgets/liveactivity/LAFocusActivityWidget.hpp"

#include "core/Extensions/Colors.hpp"
#include "core/Extensions/DeviceHelpers.hpp"
#include "core/Extensions/URLScheme.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/liveactivity/ActivitySupport.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/TextBuilders.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Alignment;
using platform::Color;
using platform::Edges;
using platform::Font;
using platform::HorizontalAlignment;
using platform::Text;
using platform::VerticalAlignment;
using platform::View;
using FocusState = LAFocusActivityAttributes::FocusState;

namespace {

using platform::infinity;
using Self = LAFocusActivityWidget;

// The card of the lock screen: badge, title and time, buttons.
View card(const Self::Context& context, const platform::EnvironmentValues& env) {
    const auto& s = context.state;
    const bool dark = env.colorScheme == platform::ColorScheme::dark;
    const bool succeededEnd = s.state() == FocusState::ended && s.focusSucceed();
    View texts = ui::VStack(HorizontalAlignment::leading, 4,
                            {Self::TitleText{s, 2, 18}.view(), Self::DurationText{s, 30, 18, true, false}.view()})
                     .opacity(s.isPaused() ? (dark ? 0.7 : 0.6) : 1)
                     .frame({.minHeight = 0, .maxHeight = infinity, .alignment = Alignment::leading})
                     // Beside the spacer, an equal share would cut the title and the time ("15:…").
                     .layoutPriority(1)
                     .identifier("card.texts");
    const platform::DynamicColor text = dark           ? Color::white()
                                        : succeededEnd ? Color::rgb(52 / 255.0, 49 / 255.0, 79 / 255.0)
                                                       : colorFromHex("#5D2F29");
    View succeed = ui::resizable(ui::Image("liveactivity.focus.succeed")).aspectRatio(std::nullopt);
    View background;
    if (dark)
        background = succeededEnd ? ui::ColorView(Color::black()).overlay(succeed) : ui::ColorView(Color::black());
    else
        background = succeededEnd ? ui::ColorView(colorFromHex("#E9F0F9")).overlay(succeed)
                                  : GradientView{WidgetTheme::system}.view();
    return ui::HStack(VerticalAlignment::center, 12,
                      {LAFocusTimerProgressView{s, false}.view(), texts, ui::Spacer(0), Self::ActionButtons{s}.view()})
        .padding(16)
        .foregroundColor(text)
        .background(background.identifier("card.background"))
        .identifier("card");
}

}  // namespace

View LAFocusActivityWidget::ActivityView::body(const platform::EnvironmentValues& env) const {
    if (isSmallActivityFamily(env)) return WatchActivityView{context.state}.view();
    return MediumActivityView{context}.view();
}

View LAFocusActivityWidget::ActivityView::view() const {
    return ui::Component("LAFocusActivityWidget.ActivityView", *this);
}

View LAFocusActivityWidget::MediumActivityView::body(const platform::EnvironmentValues& env) const {
    const auto& s = context.state;
    const platform::URL open = URLScheme::currentFocus(URLScheme::CurrentFocusAction::open).url();
    if (isLiveActivityFullScreen(env)) {
        std::vector<View> column{TitleText{s, 2, 17}.view(), DurationText{s, 40, 15, true, false}.view()};
        if (footerCondition(s)) column.push_back(FooterView{s}.view());
        return ui::HStack(VerticalAlignment::center, 10,
                          {LAFocusTimerProgressView{s, false}.view(),
                           ui::VStack(HorizontalAlignment::leading, 5, std::move(column))
                               .opacity(s.isPaused() ? 0.7 : 1)
                               .frame({.minHeight = 0, .maxHeight = infinity, .alignment = Alignment::leading})
                               .identifier("standby.texts"),
                           ui::Spacer(0), ActionButtons{s}.view()})
            .frame(std::nullopt, 150)
            .link(open);
    }
    View content;
    if (footerCondition(s)) {
        View band = env.colorScheme == platform::ColorScheme::dark
                        ? ui::ColorView(colorFromHex("#141414"))
                        : ui::ZStack({GradientView{WidgetTheme::system}.view(), ui::ColorView(Color::white(1, 0.19))});
        content = ui::ZStack(
            {band.identifier("band"),
             ui::VStack(HorizontalAlignment::center, 0,
                        {card(context, env).clipShape(RoundedCorner{21, RectCorner::bottomLeft | RectCorner::bottomRight}),
                         FooterView{s}.view().frame(std::nullopt, 32)})});
    } else if (s.state() == FocusState::ended) {
        content = card(context, env).link(
            URLScheme::shareFocus(context.activityID, s.focusID(), s.totalDuration(), s.goal()).url());
    } else {
        content = card(context, env);
    }
    return content.link(open);
}

View LAFocusActivityWidget::MediumActivityView::view() const {
    return ui::Component("LAFocusActivityWidget.MediumActivityView", *this);
}

View LAFocusActivityWidget::DynamicIslandTagView::view() const {
    const auto& s = state;
    // The emoji keeps its own width: our emoji face is wider than the 24-point slot.
    View glyph = s.emoji() ? Text::verbatim(*s.emoji()).font(Font::systemFont(22)).view().fixedSize()
                           : ui::resizable(ui::Image("lockscreen.focus.29")).aspectRatio(std::nullopt).frame(22, 22);
    std::vector<View> layers{glyph.frame(24, std::nullopt, Alignment::leading).identifier("island.glyph")};
    if (!s.isAddTime() && s.currentSessionFinished())
        layers.push_back(FixedImage{"liveactivity.focus.finished.12", std::nullopt}
                             .view()
                             .padding(Edges::bottom, 2)
                             .identifier("island.finished"));
    return ui::ZStack(Alignment::bottomTrailing, std::move(layers)).identifier("island.tag");
}

View LAFocusActivityWidget::DynamicIslandTrailingView::view() const {
    const auto& s = state;
    const bool pomodoroFocus = s.focusType().asPomodoro() && s.state() == FocusState::focus;
    const Text time =
        s.displayAsCountdown()
            ? countdownTimerText(s.date(), s.goal() - s.currentSessionDuration(), s.pauseTimer())
            : elapsedTimerText(pomodoroFocus ? s.currentSessionDuration() : s.totalDuration(), s.pauseTimer(), s.date());
    const char* colour = s.state() == FocusState::break_ ? "#FFFFFF"
                         : s.focusType().asPomodoro()    ? "#FF8D57"
                         : s.focusType().asCountdown()   ? "#AB85FF"
                                                         : "#3F8EFF";
    return time.font(Font::systemFont(16, Font::Weight::semibold))
        .monospacedDigit()
        .view()
        .multilineTextAlignment(platform::TextAlignment::trailing)
        // A time of an hour or more ("1:10:00") needs about 53 points at 16 points,
        // more than the 50 the compact island holds: it is set a little smaller on its one line, never cut.
        .lineLimit(1)
        .minimumScaleFactor(0.85)
        .foregroundColor(colorFromHex(colour))
        .opacity(s.isPaused() ? 0.8 : 1)
        .frame({.maxWidth = 50})
        .identifier("island.trailing");
}

platform::DynamicIsland LAFocusActivityWidget::dynamicIsland(const State& state, const platform::DeviceModel& device) {
    const DynamicIslandInfo info = dorvane::dynamicIsland(device);
    const bool footer = footerCondition(state);
    View leading =
        ui::HStack(VerticalAlignment::center, 12,
                   {LAFocusTimerProgressView{state, true}.view().frame(std::nullopt, 82),
                    ui::VStack(HorizontalAlignment::leading, 0,
                               {TitleText{state, 1, 18}.view(), DurationText{state, 30, 18, true, false}.view()})
                        .opacity(state.isPaused() ? 0.3 : 1)
                        .foregroundColor(Color::white())
                        .padding(platform::EdgeInsets{info.islandFrame.height(), 0, info.islandFrame.height(), 0})
                        // Beside the spacer, an equal share would cut the title and the time.
                        .layoutPriority(1)
                        .identifier("island.texts"),
                    ui::Spacer(0), ActionButtons{state}.view().frame({.minHeight = 0, .maxHeight = infinity})})
            .padding(Edges::top, -info.verticalInset)
            .padding(Edges::bottom, footer ? 0 : -8 - info.verticalInset)
            .frame(info.maxWidth - 2 * info.horizontalInset, std::nullopt)
            .identifier("island.row");
    View bottom =
        footer ? ui::VStack(HorizontalAlignment::center, 8,
                            {ui::Rectangle()
                                 .foregroundColor(Color::white(1, 0.2))
                                 // A hairline: with no upper bound the island's region would
                                 // give the divider an equal share of its height.
                                 .frame({.minWidth = 0, .maxWidth = infinity, .minHeight = 0.5, .maxHeight = 0.5}),
                             FooterView{state}.view()})
                     .frame({.minHeight = 0, .maxHeight = infinity})
                     .padding(Edges::bottom, 6)
                     .identifier("island.bottom")
               : ui::ColorView(Color::clear()).frame(std::nullopt, 0).identifier("island.bottom");
    platform::DynamicIsland island;
    island.expanded = {{platform::DynamicIslandRegionPosition::leading, 0, liveactivity::inExtensionBundle(leading)},
                       {platform::DynamicIslandRegionPosition::bottom, 0, liveactivity::inExtensionBundle(bottom)}};
    island.compactLeading = liveactivity::inExtensionBundle(DynamicIslandTagView{state}.view());
    island.compactTrailing = DynamicIslandTrailingView{state}.view();
    island.minimal = liveactivity::inExtensionBundle(DynamicIslandTagView{state}.view());
    return island;
}

std::shared_ptr<const platform::ActivityConfiguration<LAFocusActivityAttributes>>
LAFocusActivityWidget::configuration(const platform::OperatingSystemVersion& system) const {
    platform::ActivityConfiguration<LAFocusActivityAttributes> config(
        [](const Context& context) { return liveactivity::inExtensionBundle(ActivityView{context}.view()); },
        [](const Context& context) { return dynamicIsland(context.state, platform::DeviceModel::current()); });
    if (system >= platform::OperatingSystemVersion{18, 0, 0})
        config = config.supplementalActivityFamilies({platform::ActivityFamily::small, platform::ActivityFamily::medium});
    // Preview states, dated now: every phase, focus type and end the activity draws.
    const platform::Date now = platform::Date::now();
    const FocusType pomodoro = FocusType::pomodoro(1500, 300, 4, 900, false);
    auto make = [&](const char* emoji, FocusType type, FocusState phase, bool paused, double total, double session,
                    double goal, std::int64_t finished, std::optional<double> pauseLeft) {
        return State(now, std::string("focus-1"), "Writing", emoji ? std::optional<std::string>(emoji) : std::nullopt,
                     type, phase, paused, false, total, session, goal, finished, pauseLeft);
    };
    config = config.previews({
        {"pomodoro", make("📚", pomodoro, FocusState::focus, false, 4200, 600, 1500, 3, std::nullopt)},
        {"pomodoroBreak", make("📚", pomodoro, FocusState::break_, false, 4500, 120, 300, 3, std::nullopt)},
        {"countdownPaused", make(nullptr, FocusType::countdown(1500), FocusState::focus, true, 600, 600, 1500, 0, 120.0)},
        {"countdownPastGoal", make(nullptr, FocusType::countdown(1500), FocusState::focus, false, 1510, 1510, 1500, 0,
                                   std::nullopt)},
        {"addTime", make("🎧", FocusType::addTime(), FocusState::focus, false, 3725, 3725, 0, 0, std::nullopt)},
        {"endedSucceeded", make("📚", pomodoro, FocusState::ended, false, 6000, 1500, 6000, 4, std::nullopt)},
        {"endedShort", make(nullptr, FocusType::countdown(1500), FocusState::ended, false, 900, 900, 1500, 0,
                            std::nullopt)},
    });
    return std::make_shared<const platform::ActivityConfiguration<LAFocusActivityAttributes>>(std::move(config));
}

std::shared_ptr<const platform::LiveActivityConfiguration> LAFocusActivityWidget::body() const {
    return configuration(platform::SystemInfo::systemVersion());
}

}  // namespace dorvane
