#include "watch/focus/PomodoroConfigView.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "platform/ui/Builder.hpp"
#include "platform/ui/Navigation.hpp"
#include "watch/app/VenkarraDonaterWatch.hpp"
#include "watch/app/WatchStrings.hpp"
#include "watch/focus/FocusNavigation.hpp"
#include "watch/focus/FocusProgressView.hpp"
#include "watch/kit/NumberStepper.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/kit/SmallControls.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;
using platform::View;

namespace {

// Whole minutes of a duration in seconds, truncated, kept within what an Int holds.
int wholeMinutes(double seconds) {
    double minutes = std::trunc(seconds / 60);
    if (!std::isfinite(minutes)) return 0;
    return static_cast<int>(std::clamp(minutes, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

Font pageFont() {
    return Font::systemFont(16, Font::Weight::semibold, Font::Design::rounded);
}

View stepperPage(platform::Binding<int> value, int step, int minValue, int maxValue, const char* description,
                 const char* unit, const std::string& id) {
    const platform::Color& highlight = UIColor::hexFF7E35();
    std::string unitText = watchLocalized(unit);
    std::transform(unitText.begin(), unitText.end(), unitText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    View label = (description ? ui::Key(description) : ui::Verbatim(""))
                     .font(pageFont())
                     .foregroundColor(highlight)
                     .view()
                     .lineLimit(1)
                     .minimumScaleFactor(0.5);
    View stepper = NumberStepper{value, step, minValue, maxValue, highlight}.view().frame({.maxHeight = 50});
    View units =
        ui::Verbatim(unitText).font(pageFont()).foregroundColor(highlight).view().lineLimit(1).minimumScaleFactor(0.5);
    return ui::VStack(platform::HorizontalAlignment::center, 0, {label, stepper, units})
        .frame({.minHeight = 0, .maxHeight = ui::inf})
        .padding(platform::Edges::bottom, 44)
        .identifier(id);
}

}  // namespace

PomodoroConfigView::Values PomodoroConfigView::prefill(const FocusType& focusType, Values current) {
    const auto* pomodoro = focusType.asPomodoro();
    if (!pomodoro) return current;
    return {wholeMinutes(pomodoro->goal), wholeMinutes(pomodoro->shortBreak),
            static_cast<int>(std::clamp<std::int64_t>(pomodoro->sessions, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max())),
            wholeMinutes(pomodoro->longBreak), pomodoro->automatic};
}

FocusType PomodoroConfigView::chosen(const Values& values) {
    return FocusType::pomodoro(values.goalInMinutes * 60.0, values.shortBreak * 60.0, values.sessions,
                               values.longBreak * 60.0, values.automatic);
}

View PomodoroConfigView::body(const platform::EnvironmentValues& env) const {
    auto context = focusContext;
    const bool sync = syncConfiguration;
    auto goal = ui::State<int>("goalInMinutes", goalInMinutes);
    auto shortBreakValue = ui::State<int>("shortBreak", shortBreak);
    auto sessionsValue = ui::State<int>("sessions", sessions);
    auto longBreakValue = ui::State<int>("longBreak", longBreak);
    auto automaticValue = ui::State<bool>("automatic", automatic);
    auto start = ui::State<bool>("startFocusing", startFocusing);
    auto page = ui::State<std::string>("page", "goal");

    View toggle = ui::Toggle("Focus.Pomodoro.autoBreak", automaticValue, platform::DynamicColor(UIColor::hexFF7E35()))
                      .font(Font::systemFont(18, Font::Weight::bold))
                      .padding(platform::Edges::horizontal, 10)
                      .identifier("pomodoro.automatic");
    View togglePage = ui::VStack({ui::Spacer(), toggle, ui::Spacer(44), ui::Spacer()});
    View pages = ui::TabView(
        page, platform::interactions::PageStyle::page,
        {{"goal", stepperPage(goal, 5, 5, 120, "Focus.Pomodoro.duration", "MIN", "pomodoro.goal")},
         {"shortBreak", stepperPage(shortBreakValue, 1, 1, 10, "Focus.ShortBreak", "MIN", "pomodoro.shortBreak")},
         {"sessions", stepperPage(sessionsValue, 1, 1, 10, nullptr, "Focus.Pomodoro.sessions", "pomodoro.sessions")},
         {"longBreak", stepperPage(longBreakValue, 1, 3, 20, "Focus.LongBreak", "MIN", "pomodoro.longBreak")},
         {"automatic", togglePage}});

    auto startAction = [context, sync, goal, shortBreakValue, sessionsValue, longBreakValue, automaticValue, start] {
        start.set(true);
        context->focusType = chosen(
            {goal.get(), shortBreakValue.get(), sessionsValue.get(), longBreakValue.get(), automaticValue.get()});
        if (sync) WatchDatabase::shared().syncTag(context->tag.tagID, context->focusType);
        VenkarraDonaterWatch::donateStartToFocus(context->tag);
    };
    View label =
        ui::Key("Focus.StartToFocus")
            .font(pageFont())
            .foregroundColor(platform::Color::black())
            .view()
            .minimumScaleFactor(0.5)
            .frame({.minWidth = 0, .maxWidth = ui::inf, .minHeight = 0, .maxHeight = ui::inf})
            .background(ui::Capsule().foregroundStyle(platform::Paint(platform::DynamicColor(UIColor::hexFF7E35()))));
    View button = focusPush(ui::buttonStyle(ui::Button(label, startAction), "plain"), start,
                            [context] { return FocusProgressView{context}.view(); });
    button = ui::supportDoubleTap(button.frame({.maxHeight = 44}).padding(platform::Edges::horizontal, 7))
                 .identifier("pomodoro.start");
    View over = ui::VStack({ui::Spacer(82), ui::Spacer(), button, ui::Spacer()});

    View screen = ui::ignoresSafeArea(ui::ZStack({pages, over})).opacity(dimmedOpacity(env, 0.5));
    screen = ui::navigationTitle(screen, ui::Key("Focus.FocusType.Pomodoro").foregroundColor(ViewColor::hexFF7E35()));
    screen = ui::onAppear(screen, [context, goal, shortBreakValue, sessionsValue, longBreakValue, automaticValue] {
        Values now = prefill(context->focusType, {goal.get(), shortBreakValue.get(), sessionsValue.get(),
                                                  longBreakValue.get(), automaticValue.get()});
        goal.set(now.goalInMinutes);
        shortBreakValue.set(now.shortBreak);
        sessionsValue.set(now.sessions);
        longBreakValue.set(now.longBreak);
        automaticValue.set(now.automatic);
    });
    if (env.isSystemAtLeast(10)) {
        screen = navigationContainerBackground(screen, platform::Color::black(), env);
        screen = ui::toolbar(ui::navigationBarBackButtonHidden(screen),
                             platform::interactions::ToolbarPlacement::topBarLeading,
                             {NavigationBackButton{ViewColor::hexFF7E35()}.view()});
    }
    return screen;
}

View PomodoroConfigView::view() const {
    return ui::Component("PomodoroConfigView", *this);
}

}  // namespace dorvane
