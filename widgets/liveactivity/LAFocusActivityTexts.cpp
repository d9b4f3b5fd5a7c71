// The title line, the duration line and the fixed image of the focus activity.
#include "core/Extensions/DurationFormatting.hpp"
#include "core/Extensions/Fonts.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/liveactivity/LAFocusActivityWidget.hpp"
#include "widgets/shell/TextBuilders.hpp"
#include "widgets/shell/WidgetAssets.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;
using platform::Text;
using platform::View;
using FocusState = LAFocusActivityAttributes::FocusState;

View LAFocusActivityWidget::TitleText::body(const platform::EnvironmentValues&) const {
    const Font bold = Font::systemFont(fontSize, Font::Weight::bold);
    const Font regular = Font::systemFont(fontSize);
    // The title is itself a key: a title without an entry shows unchanged.
    const Text segment = WidgetAssets::text(state.title()).font(bold);
    auto keyed = [&](const char* key) {
        return WidgetAssets::text(key, {segment}).view().font(regular).identifier("title.keyed");
    };
    const View bare = Text::verbatim(state.title()).font(bold).view().identifier("title.bare");
    std::vector<View> candidates;
    switch (state.state()) {
        case FocusState::focus:
            candidates = {keyed("FocusActivity.FocusOn%@"), bare};
            break;
        case FocusState::break_:
            candidates = {keyed(state.currentSessionDuration() <= state.goal() ? "FocusActivity.Start%@In"
                                                                               : "FocusActivity.ReadyTo%@"),
                          bare};
            break;
        case FocusState::ended:
            candidates = {keyed("FocusActivity.StayFocusOn%@For")};
            break;
    }
    return ui::ViewThatFits(std::move(candidates), true, false).lineLimit(lineLimit).minimumScaleFactor(0.8);
}

View LAFocusActivityWidget::TitleText::view() const {
    return ui::Component("LAFocusActivityWidget.TitleText", *this);
}

View LAFocusActivityWidget::DurationText::body(const platform::EnvironmentValues&) const {
    const Font number =
        forWatch ? Fonts::compactDisplayBold(numberSize) : Font::systemFont(numberSize, Font::Weight::bold);
    const Font unit = forWatch ? Fonts::compactDisplayRegular(unitSize) : Font::systemFont(unitSize);
    View line;
    if (state.displayAsCountdown()) {
        const double remaining = state.goal() - state.currentSessionDuration();
        Text time = useTextTimer ? countdownTimerText(state.date(), remaining, state.pauseTimer())
                                 : Text::verbatim(getTimerString(remaining));
        time = time.font(number);
        line = state.state() == FocusState::focus
                   ? WidgetAssets::text("FocusActivity.%@ToGo", {time}).view().font(unit)
                   : time.view();
    } else {
        const bool pomodoroFocus = state.focusType().asPomodoro() && state.state() == FocusState::focus;
        const double value = pomodoroFocus ? state.currentSessionDuration() : state.totalDuration();
        Text time = useTextTimer ? elapsedTimerText(value, state.pauseTimer(), state.date())
                                 : Text::verbatim(getTimerString(value));
        line = time.font(number).view();
    }
    // On the watch the line is as large as its unit ("12:43 to go" at 28 points):
    // in the small family's 96 points it shrinks further rather than cut the time.
    return line.monospacedDigit().lineLimit(1).minimumScaleFactor(forWatch ? 0.6 : 0.8).identifier("duration");
}

View LAFocusActivityWidget::DurationText::view() const {
    return ui::Component("LAFocusActivityWidget.DurationText", *this);
}

View LAFocusActivityWidget::FixedImage::body(const platform::EnvironmentValues& env) const {
    auto image = [&] {
        platform::nodes::ImageLeaf leaf;
        leaf.name = name;
        leaf.templateRendering = renderingMode == RenderingMode::template_;
        return View::build("Image", leaf);
    };
    if (env.isSystemAtLeast(17)) return image();
    // Below iOS 17: three copies of the image, one on top of the other.
    return ui::ZStack({image(), image(), image()});
}

View LAFocusActivityWidget::FixedImage::view() const {
    return ui::Component("LAFocusActivityWidget.FixedImage", *this, {{"name", name}});
}

}  // namespace dorvane
