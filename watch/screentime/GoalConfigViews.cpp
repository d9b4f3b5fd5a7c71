#include "watch/screentime/GoalConfigViews.hpp"

#include <cmath>
#include <limits>

#include "platform/ui/Builder.hpp"
#include "watch/kit/NumberPicker.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/kit/SmallControls.hpp"
#include "watch/kit/TimeDurationPicker.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;
using platform::View;

std::pair<int, int> loadDurationGoal(double goalSeconds, int stepSeconds) {
    // A stored value out of any sensible range reads as no goal.
    if (!std::isfinite(goalSeconds) || std::fabs(goalSeconds) > 1e9) goalSeconds = 0;
    long long whole = static_cast<long long>(std::trunc(goalSeconds));
    long long hours = static_cast<long long>(std::trunc(goalSeconds / 3600));
    long long minutes = (whole - hours * 3600) / stepSeconds * (stepSeconds / 60);
    return {static_cast<int>(hours), static_cast<int>(minutes)};
}

namespace {

// The common frame of the three editors around their picker.
View editor(View picker, const std::string& titleKey, const platform::Color& accent, std::function<void()> set,
            std::function<void()> load, const platform::EnvironmentValues& env) {
    View label = ui::Key("Common.Set")
                     .font(Font::systemFont(17, Font::Weight::semibold, Font::Design::rounded))
                     .foregroundColor(platform::Color::black())
                     .view()
                     .minimumScaleFactor(0.5)
                     .lineLimit(1)
                     .frame({.minWidth = 0, .maxWidth = ui::inf, .minHeight = 0, .maxHeight = ui::inf})
                     .background(ui::Capsule().foregroundStyle(platform::Paint(platform::DynamicColor(accent))));
    View button =
        ui::supportDoubleTap(ui::buttonStyle(ui::Button(label, std::move(set)), "plain").frame({.maxHeight = 44}))
            .identifier("goal.set");
    View stack = ui::VStack(platform::HorizontalAlignment::center, 0,
                            {ui::Spacer(0), picker, ui::Spacer(0), button, ui::Spacer()});
    stack =
        ui::ignoresSafeArea(stack).opacity(env.isLuminanceReduced ? 0.5 : 1).padding(platform::Edges::horizontal, 7);
    stack = ui::navigationTitle(stack, platform::Text::localized(titleKey).foregroundColor(accent));
    stack = ui::onAppear(stack, std::move(load));
    return navigationContainerBackground(stack, platform::Color::black(), env);
}

struct DurationEditor {
    const char* titleKey;
    platform::Color accent;
    std::vector<int> hourEntries;
    std::vector<int> minuteEntries;
    std::optional<std::pair<int, int>> minDuration;
    std::optional<std::pair<int, int>> maxDuration;
    int stepSeconds;
    UserDefaultsProperty<double> WatchDatabase::SettingsModule::*goal;
    void (WatchDatabase::*sync)();
};

std::vector<int> range(int from, int to, int step) {
    std::vector<int> values;
    for (int v = from; v <= to; v += step) values.push_back(v);
    return values;
}

View durationEditor(const DurationEditor& spec, int initialHours, int initialMinutes,
                    const platform::EnvironmentValues& env) {
    auto hours = ui::State<int>("hours", initialHours);
    auto minutes = ui::State<int>("minutes", initialMinutes);
    auto dismiss = ui::dismissAction();
    TimeDurationPicker picker{
        hours, minutes, spec.hourEntries, spec.minuteEntries, spec.minDuration, spec.maxDuration, spec.accent};
    auto set = [spec, hours, minutes, dismiss] {
        auto& db = WatchDatabase::shared();
        (db.settings().*spec.goal).setWrappedValue(static_cast<double>(hours.get()) * 3600 + minutes.get() * 60.0);
        (db.*spec.sync)();
        dismiss();
    };
    auto load = [spec, hours, minutes] {
        auto loaded =
            loadDurationGoal((WatchDatabase::shared().settings().*spec.goal).wrappedValue(), spec.stepSeconds);
        hours.set(loaded.first);
        minutes.set(loaded.second);
    };
    return editor(picker.view(), spec.titleKey, spec.accent, set, load, env);
}

}  // namespace

View ScreenTimeGoalConfigView::body(const platform::EnvironmentValues& env) const {
    DurationEditor spec{"ScreenTime.SetLimit.Title",
                        ViewColor::hexFF7E35(),
                        range(0, 23, 1),
                        range(0, 50, 10),
                        std::make_pair(0, 10),
                        std::nullopt,
                        600,
                        &WatchDatabase::SettingsModule::screenTimeGoal,
                        &WatchDatabase::syncScreenTimeGoal};
    return durationEditor(spec, hours, minutes, env);
}

View ScreenTimeGoalConfigView::view() const {
    return ui::Component("ScreenTimeGoalConfigView", *this);
}

View SleepTimeGoalConfigView::body(const platform::EnvironmentValues& env) const {
    DurationEditor spec{"SleepTime.SetGoal.Title",
                        ViewColor::hex3399FF(),
                        range(4, 20, 1),
                        range(0, 55, 5),
                        std::nullopt,
                        std::make_pair(20, 0),
                        300,
                        &WatchDatabase::SettingsModule::sleepTimeGoal,
                        &WatchDatabase::syncSleepTimeGoal};
    return durationEditor(spec, hours, minutes, env);
}

View SleepTimeGoalConfigView::view() const {
    return ui::Component("SleepTimeGoalConfigView", *this);
}

View PickupGoalConfigView::body(const platform::EnvironmentValues& env) const {
    auto goalState = ui::State<int>("goal", goal);
    auto selected = ui::State<int>("selectedPicker", selectedPicker);
    auto dismiss = ui::dismissAction();
    NumberPicker picker{selected.get(),
                        selected,
                        goalState,
                        {10, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200},
                        "%02d",
                        Font::systemFont(31, Font::Weight::medium, Font::Design::rounded),
                        std::nullopt,
                        12,
                        platform::Color::black(),
                        ViewColor::hexFF7E35(),
                        true};
    View wheel = ui::defaultWheelPickerItemHeight(picker.view(), 37)
                     .frame({.minWidth = 0, .maxWidth = ui::inf, .minHeight = 66, .maxHeight = 76});
    auto set = [goalState, dismiss] {
        auto& db = WatchDatabase::shared();
        db.settings().pickupGoal.setWrappedValue(goalState.get());
        db.syncPickupGoal();
        dismiss();
    };
    auto load = [goalState] {
        auto stored = WatchDatabase::shared().settings().pickupGoal.wrappedValue();
        // A count beyond what the wheel's integers hold reads as the largest one.
        goalState.set(static_cast<int>(
            std::clamp<std::int64_t>(stored, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    };
    return editor(wheel, "Pickup.SetLimit.Title", ViewColor::hexFF7E35(), set, load, env);
}

View PickupGoalConfigView::view() const {
    return ui::Component("PickupGoalConfigView", *this);
}

}  // namespace dorvane
