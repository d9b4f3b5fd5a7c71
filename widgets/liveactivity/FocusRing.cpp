#include "widgets/liveactivity/FocusRing.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/Builder.hpp"

namespace dorvane::focusring {

namespace {

using FocusState = LAFocusActivityAttributes::FocusState;

bool countsDown(const LAFocusActivityAttributes::ContentState& state) {
    return state.focusType().asCountdown() || state.state() == FocusState::break_;
}

}  // namespace

bool isLive(const LAFocusActivityAttributes::ContentState& state) {
    return !state.isPaused() && !state.isInterrupted() && state.state() != FocusState::ended &&
           state.currentSessionDuration() <= state.goal() && state.goal() > 0;
}

double fraction(const LAFocusActivityAttributes::ContentState& state, platform::Date now) {
    const double goal = state.goal();
    // A goal that is not positive has no share to show: the session draws as ended.
    if (!(goal > 0)) return countsDown(state) ? 0 : 1;
    double elapsed = state.currentSessionDuration();
    if (isLive(state)) elapsed += std::max(0.0, now - state.date());
    double value = countsDown(state) ? goal - elapsed : elapsed;
    if (!(value > 0)) value = 0;
    return std::min(1.0, value / goal);
}

platform::View ring(const LAFocusActivityAttributes::ContentState& state, const platform::Color& tint) {
    platform::nodes::ProgressLeaf leaf;
    leaf.style = platform::nodes::ProgressLeaf::Style::circular;
    leaf.tint = platform::Paint(platform::DynamicColor(tint));
    if (isLive(state)) {
        const platform::Date start = state.date() - state.currentSessionDuration();
        leaf.timerInterval = platform::DateInterval(start, start + state.goal());
        leaf.countsDown = countsDown(state);
    } else {
        leaf.fraction = fraction(state, state.date());
    }
    return platform::View::build("ProgressView", leaf).identifier("ring");
}

}  // namespace dorvane::focusring
