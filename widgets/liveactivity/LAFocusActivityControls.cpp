// The buttons, the footer line and the footer condition of the focus activity.
#include <string>

#include "core/Extensions/Colors.hpp"
#include "core/Extensions/URLScheme.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/liveactivity/LAFocusActivityWidget.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/TextBuilders.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Color;
using platform::Font;
using platform::Text;
using platform::View;
using FocusState = LAFocusActivityAttributes::FocusState;
using Action = URLScheme::CurrentFocusAction;

bool LAFocusActivityWidget::footerCondition(const State& state) {
    if (state.isPaused()) return true;
    if (state.state() == FocusState::break_) return true;
    if (state.state() != FocusState::focus) return false;
    if (state.focusType().asPomodoro()) return true;
    return state.focusType().asCountdown() && state.currentSessionFinished();
}

bool LAFocusActivityWidget::isDarkStyle(const platform::EnvironmentValues& env) {
    return isLiveActivityFullScreen(env) || env.colorScheme == platform::ColorScheme::dark;
}

namespace {

platform::URL currentFocus(Action action) {
    return URLScheme::currentFocus(action).url();
}

View templateImage(const std::string& name) {
    platform::nodes::ImageLeaf leaf;
    leaf.name = name;
    leaf.templateRendering = true;
    return View::build("Image", leaf);
}

// A filled 48-point circle with its icon over it.
View roundButton(const Color& circle, const View& icon, const std::string& id) {
    return ui::ZStack({ui::Circle().foregroundColor(circle).frame(48, 48), icon}).identifier(id);
}

}  // namespace

View LAFocusActivityWidget::ActionButtons::body(const platform::EnvironmentValues& env) const {
    const bool full = isLiveActivityFullScreen(env);
    const bool dark = isDarkStyle(env);
    std::vector<View> buttons;
    if (state.isPaused()) {
        buttons.push_back(roundButton(Color::white(),
                                      templateImage("liveactivity.start.18")
                                          .foregroundColor(dark ? Color::black() : Color::rgb24(0x34314F)),
                                      "button.resume")
                              .link(currentFocus(Action::resume)));
        buttons.push_back(roundButton(WidgetColors::widgetOrange(),
                                      templateImage("liveactivity.stop.18").foregroundColor(Color::white()),
                                      "button.stop")
                              .link(currentFocus(Action::stop)));
    } else if (state.state() != FocusState::ended) {
        View icon = FixedImage{"liveactivity.pause.18", FixedImage::RenderingMode::template_}
                        .view()
                        .foregroundColor(Color::white())
                        .opacity(state.pauseDisabled() ? 0.3 : 1)
                        .identifier("button.pause.icon");
        buttons.push_back(roundButton(WidgetColors::widgetOrange(), icon, "button.pause").link(currentFocus(Action::pause)));
    } else {
        // Drawn like a button; the card around it carries the share link.
        buttons.push_back(roundButton(Color::white(),
                                      templateImage("liveactivity.share.20").foregroundColor(Color::black()),
                                      "button.share"));
    }
    return full ? ui::VStack(platform::HorizontalAlignment::center, 16, std::move(buttons))
                : ui::HStack(platform::VerticalAlignment::center, 12, std::move(buttons));
}

View LAFocusActivityWidget::ActionButtons::view() const {
    return ui::Component("LAFocusActivityWidget.ActionButtons", *this);
}

View LAFocusActivityWidget::FooterView::body(const platform::EnvironmentValues& env) const {
    const bool full = isLiveActivityFullScreen(env);
    const double fontSize = full ? 15 : 12;
    const auto& s = state;
    const Font emphasis = Font::systemFont(fontSize, Font::Weight::semibold);
    const Text arrow = Text::image("chevron.right").baselineOffset(-1);
    // The pause allowance counts down from the state's date (a negative allowance is stored as 0).
    auto pauseLeft = [&](const char* key) {
        return WidgetAssets::text(key, {countdownTimerText(s.date(), s.remainPauseDuration().value_or(0), false)});
    };
    std::optional<View> content;
    if (s.isPaused() && s.isInterrupted()) {
        content = pauseLeft("FocusActivity.InterruptLeft%@").view();
    } else if (s.isPaused() && s.remainPauseDuration()) {
        content = pauseLeft("FocusActivity.PauseLeft%@").view();
    } else if (s.isPaused()) {
        content = WidgetAssets::text("FocusActivity.Paused").view();
    } else if (s.state() == FocusState::focus && s.focusType().asPomodoro()) {
        if (s.currentSessionDuration() <= s.goal()) {
            const Text total =
                WidgetAssets::text("FocusActivity.TotalTime%@", {elapsedTimerText(s.totalDuration(), false, s.date())});
            const std::int64_t n = s.finishedSessions();
            if (n < 1) {
                content = total.view();
            } else if (n <= 9) {
                std::string tomatoes;
                for (std::int64_t i = 0; i < n; ++i) tomatoes += "🍅";
                content = (Text::verbatim(tomatoes).kerning(1) + WidgetAssets::text(" · ") + total).view();
            } else {
                content = (WidgetAssets::text("🍅×%lld", {Text::verbatim(std::to_string(n))}) +
                           WidgetAssets::text(" · ") + total)
                              .view();
            }
        } else {
            content = (Text::verbatim(WidgetAssets::string("FocusActivity.PomodoroFinished") + " ") +
                       WidgetAssets::text("FocusActivity.StartToBreak").font(emphasis).foregroundColor(Colors::subControl()) +
                       arrow)
                          .view()
                          .link(currentFocus(Action::startBreak));
        }
    } else if (s.state() == FocusState::focus && s.focusType().asCountdown()) {
        if (s.currentSessionDuration() > s.goal()) content = WidgetAssets::text("FocusActivity.CountdownFinished").view();
    } else if (s.state() == FocusState::break_) {
        content = (WidgetAssets::text(s.currentSessionDuration() <= s.goal() ? "FocusActivity.BreakIsGoing"
                                                                              : "FocusActivity.BreakFinished") +
                   Text::verbatim(" " + WidgetAssets::string("FocusActivity.StartToFocus"))
                       .font(emphasis)
                       .foregroundColor(Colors::subControl()) +
                   arrow)
                      .view()
                      .link(currentFocus(Action::skipBreak));
    }
    if (!content) return ui::EmptyView().identifier("footer");
    return content->monospacedDigit()
        .font(Font::systemFont(fontSize))
        .lineLimit(1)
        .multilineTextAlignment(full ? platform::TextAlignment::leading : platform::TextAlignment::center)
        .foregroundColor(isDarkStyle(env) ? platform::DynamicColor(Color::white(1, 0.6)) : WidgetAssets::color("subText"))
        .identifier("footer");
}

View LAFocusActivityWidget::FooterView::view() const {
    return ui::Component("LAFocusActivityWidget.FooterView", *this);
}

}  // namespace dorvane
