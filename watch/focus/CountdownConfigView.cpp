#include "watch/focus/CountdownConfigView.hpp"

#include "platform/ui/Builder.hpp"
#include "platform/ui/Navigation.hpp"
#include "watch/app/VenkarraDonaterWatch.hpp"
#include "watch/focus/FocusNavigation.hpp"
#include "watch/focus/FocusProgressView.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/kit/SmallControls.hpp"
#include "watch/kit/TimeDurationPicker.hpp"
#include "watch/screentime/GoalConfigViews.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;
using platform::View;

std::optional<std::pair<int, int>> CountdownConfigView::load(const FocusType& focusType) {
    const auto* countdown = focusType.asCountdown();
    if (!countdown) return std::nullopt;
    // The same rule as the duration goals: whole hours, then minutes down to the step.
    return loadDurationGoal(countdown->goal, 300);
}

View CountdownConfigView::body(const platform::EnvironmentValues& env) const {
    auto context = focusContext;
    const bool sync = syncConfiguration;
    auto hoursValue = ui::State<int>("hours", hours);
    auto minutesValue = ui::State<int>("minutes", minutes);
    auto start = ui::State<bool>("startFocusing", startFocusing);
    const platform::Color& accent = ViewColor::hexB266FF();

    std::vector<int> hourEntries, minuteEntries;
    for (int h = 0; h < 24; ++h) hourEntries.push_back(h);
    for (int m = 0; m < 60; m += 5) minuteEntries.push_back(m);
    View picker = TimeDurationPicker{hoursValue,           minutesValue, hourEntries, minuteEntries,
                                     std::make_pair(0, 5), std::nullopt, accent}
                      .view();

    auto startAction = [context, sync, hoursValue, minutesValue, start] {
        start.set(true);
        context->focusType = FocusType::countdown(hoursValue.get() * 3600.0 + minutesValue.get() * 60.0);
        if (sync) WatchDatabase::shared().syncTag(context->tag.tagID, context->focusType);
        VenkarraDonaterWatch::donateStartToFocus(context->tag);
    };
    View label = ui::Key("Focus.StartToFocus")
                     .font(Font::systemFont(17, Font::Weight::semibold, Font::Design::rounded))
                     .foregroundColor(platform::Color::black())
                     .view()
                     .minimumScaleFactor(0.5)
                     .frame({.minWidth = 0, .maxWidth = ui::inf, .minHeight = 0, .maxHeight = ui::inf})
                     .background(ui::Capsule().foregroundStyle(platform::Paint(platform::DynamicColor(accent))));
    View button = focusPush(ui::buttonStyle(ui::Button(label, startAction), "plain"), start,
                            [context] { return FocusProgressView{context}.view(); });
    button = ui::supportDoubleTap(button.frame({.maxHeight = 44})).identifier("countdown.start");

    View screen = ui::VStack(platform::HorizontalAlignment::center, 0,
                             {ui::Spacer(0), picker, ui::Spacer(0), button, ui::Spacer()});
    screen = ui::ignoresSafeArea(screen).opacity(dimmedOpacity(env, 0.5)).padding(platform::Edges::horizontal, 7);
    screen = ui::navigationTitle(screen, ui::Key("Focus.FocusType.Countdown").foregroundColor(accent));
    screen = ui::onAppear(screen, [context, hoursValue, minutesValue] {
        if (auto loaded = load(context->focusType)) {
            hoursValue.set(loaded->first);
            minutesValue.set(loaded->second);
        }
    });
    screen = navigationContainerBackground(screen, platform::Color::black(), env);
    if (env.isSystemAtLeast(10))
        screen =
            ui::toolbar(ui::navigationBarBackButtonHidden(screen),
                        platform::interactions::ToolbarPlacement::topBarLeading, {NavigationBackButton{accent}.view()});
    return screen;
}

View CountdownConfigView::view() const {
    return ui::Component("CountdownConfigView", *this);
}

}  // namespace dorvane
