#include "core/Extensions/Colors.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/liveactivity/FocusRing.hpp"
#include "widgets/liveactivity/LAFocusActivityWidget.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Color;
using platform::Font;
using platform::Text;
using platform::View;
using FocusState = LAFocusActivityAttributes::FocusState;

namespace {

// The focus glyph drawn as a template in the card's text colour: white on the dark card,
// the card's brown on the light one, where the white artwork would vanish on the white disc.
View defaultGlyph() {
    platform::nodes::ImageLeaf leaf;
    leaf.name = "lockscreen.focus.29";
    leaf.templateRendering = true;
    return View::build("Image", leaf);
}

}  // namespace

View LAFocusTimerProgressView::body(const platform::EnvironmentValues& env) const {
    const bool full = isLiveActivityFullScreen(env);
    const bool dark = full || env.colorScheme == platform::ColorScheme::dark;
    const double side = full ? 110 : 72;
    const auto& type = state.focusType();

    if (state.state() == FocusState::ended) {
        View centre;
        if (state.goal() <= state.totalDuration())
            centre = state.emoji() ? Text::verbatim(*state.emoji()).font(Font::systemFont(44)).view()
                                   : ui::Image("liveactivity.focus.default.44");
        else
            centre = ui::Image("liveactivity.focus.failed.44");
        return ui::ZStack({ui::Circle()
                               .foregroundColor(dark ? Color::white(1, 0.15) : Color::white())
                               .frame(side, side),
                           centre.identifier("badge.centre")})
            .identifier("badge.ended");
    }

    const bool isBreak = state.state() == FocusState::break_;
    const Font centreFont = Font::systemFont(full ? 40 : 30);
    View centre = isBreak         ? WidgetAssets::text("☕️").font(centreFont).view()
                  : state.emoji() ? Text::verbatim(*state.emoji()).font(centreFont).view()
                                  : defaultGlyph();
    centre = centre.identifier("badge.centre");

    View content;
    if (type.asPomodoro()) {
        View ring = focusring::ring(state, colorFromHex(isBreak ? "#7C6461" : "#E15454"));
        content = ui::ZStack({ring, centre});
        if (!isBreak) {
            View leaves = full ? ui::resizable(ui::Image("liveactivity.pomodoro.leaves.140"))
                                     .aspectRatio(std::nullopt)
                                     .frame(70, std::nullopt)
                               : LAFocusActivityWidget::FixedImage{"liveactivity.pomodoro.leaves", std::nullopt}.view();
            content = content.overlay(leaves.identifier("badge.leaves").frame(
                {.minWidth = 0, .maxWidth = platform::infinity, .minHeight = 0, .maxHeight = platform::infinity,
                 .alignment = platform::Alignment::top}));
        }
    } else if (type.asCountdown()) {
        content = ui::ZStack({focusring::ring(state, colorFromHex(full ? "#B266FF" : "#AF8FF3")), centre});
    } else {
        content = centre;
    }
    const Color disc = !dark ? Color::white() : type.isAddTime() ? WidgetColors::widgetDarkGray() : Color::clear();
    return content.opacity(state.isPaused() ? (dark ? 0.7 : 0.6) : 1)
        .frame(side, side)
        .padding(dark && onDaynmicIsland ? 0 : 4)
        .background(ui::Circle().foregroundColor(disc))
        .identifier("badge.running");
}

View LAFocusTimerProgressView::view() const {
    return ui::Component("LAFocusTimerProgressView", *this);
}

}  // namespace dorvane
