#include "widgets/quellane/ControlCenterFocusWidget.hpp"

#include "core/Extensions/Colors.hpp"
#include "shared/Localization.hpp"
#include "shared/WidgetDatabase.hpp"
#include "shared/WidgetKind.hpp"
#include "widgets/quellane/ControlCenterIntents.hpp"

namespace dorvane {

namespace {

std::optional<AbstractFocusType> modeOf(WidgetFocusState::State state) {
    switch (state) {
        case WidgetFocusState::State::pomodoro:
        case WidgetFocusState::State::breaking:
            return AbstractFocusType::pomodoro;
        case WidgetFocusState::State::addtime:
            return AbstractFocusType::addTime;
        case WidgetFocusState::State::countdown:
            return AbstractFocusType::countdown;
        case WidgetFocusState::State::notStarted:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

ControlCenterFocusEntry ControlCenterFocusProvider::currentValue() const {
    auto state = WidgetDatabase::currentFocusState();
    if (!state) return {false, false};
    auto mode = modeOf(state->state);
    return {false, mode && mode->value() == focusType.value()};
}

const char* ControlCenterFocusWidget::displayNameKey(AbstractFocusType focusType) {
    switch (focusType.value()) {
        case AbstractFocusType::pomodoro:
            return "Focus.Timer.Pomodoro";
        case AbstractFocusType::countdown:
            return "Focus.Timer.Countdown";
        case AbstractFocusType::addTime:
            return "Focus.Timer.AddTime";
    }
    return "Focus.Timer.AddTime";
}

std::string ControlCenterFocusWidget::iconName(AbstractFocusType focusType) {
    return std::string("control-center.") + focusType.rawValue();
}

const char* ControlCenterFocusWidget::tintHex(AbstractFocusType focusType) {
    switch (focusType.value()) {
        case AbstractFocusType::pomodoro:
            return "#E15454";
        case AbstractFocusType::countdown:
            return "#B266FF";
        case AbstractFocusType::addTime:
            return "#3399FF";
    }
    return "#3399FF";
}

platform::ControlTemplate ControlCenterFocusWidget::toggle(const ControlCenterFocusEntry& entry) const {
    const AbstractFocusType mode = focusType;
    auto intent = std::make_shared<ControlCenterFocusIntent>(mode, entry.isRunning);
    auto t = platform::ControlWidgetToggle(
        localized(displayNameKey(mode)), entry.isRunning, platform::toggleAction(entry.isRunning, intent),
        [mode](bool isOn) {
            // Only the add-time icon turns, and only while its session runs.
            return platform::ControlLabel{
                isOn ? "Control.Focus.State.Running" : "Control.Focus.State.Off", iconName(mode), false,
                platform::SymbolEffect{"rotate", true, isOn && mode.value() == AbstractFocusType::addTime}};
        });
    t.titleIsVerbatim = true;
    t.tint = colorFromHex(tintHex(mode));
    return t;
}

platform::ControlConfiguration ControlCenterFocusWidget::body() const {
    const ControlCenterFocusWidget widget = *this;
    return platform::StaticControlConfiguration(
               ControlCenterWidgetKind::focus(focusType), std::make_shared<const ControlCenterFocusProvider>(focusType),
               std::function<platform::ControlTemplate(const ControlCenterFocusEntry&)>(
                   [widget](const ControlCenterFocusEntry& entry) { return widget.toggle(entry); }))
        .displayName(localized(displayNameKey(focusType)));
}

}  // namespace dorvane
