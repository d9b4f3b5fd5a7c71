#include "watch/focus/FocusTimerPickerView.hpp"

#include <algorithm>

#include "platform/foundation/Log.hpp"
#include "platform/ui/Builder.hpp"
#include "platform/ui/Navigation.hpp"
#include "watch/app/VenkarraDonaterWatch.hpp"
#include "watch/focus/CountdownConfigView.hpp"
#include "watch/focus/FocusNavigation.hpp"
#include "watch/focus/FocusProgressView.hpp"
#include "watch/focus/PomodoroConfigView.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/kit/SmallControls.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;
using platform::View;

namespace {

struct Mode {
    const char* imagePart;
    platform::Color color;
};

Mode mode(AbstractFocusType type) {
    switch (type) {
        case AbstractFocusType::pomodoro:
            return {"pomodoro", colorFromHex("#FF7E35")};
        case AbstractFocusType::countdown:
            return {"countdown", ViewColor::hexB266FF()};
        case AbstractFocusType::addTime:
            return {"add-time", colorFromHex("#349AFF")};
    }
    return {"add-time", colorFromHex("#349AFF")};
}

}  // namespace

double FocusTimerPickerView::buttonHeight(double height) {
    return std::max((height - 4) / 2 - 26, height > 140 ? 56.0 : 46.0);
}

View FocusTimerPickerView::TimerButton::body(const platform::EnvironmentValues&) const {
    const Mode m = mode(focusType);
    View icon = templateImage(std::string("focus.timer.") + m.imagePart + "32")
                    .foregroundColor(m.color)
                    .frame(buttonSize.width, buttonSize.height)
                    .background(platform::Paint(platform::DynamicColor(m.color.withAlpha(0.2))))
                    .clipShape(platform::Shape::roundedRectangle(buttonSize.height / 2, true));
    View title = ui::HStack(platform::VerticalAlignment::center, 2,
                            {ui::Verbatim(localizedTitle(focusType))
                                 .font(Font::systemFont(14, Font::Weight::medium, Font::Design::rounded))
                                 .foregroundColor(platform::Color::white())
                                 .view()
                                 .frame(std::nullopt, 21)});
    View label = ui::VStack(platform::HorizontalAlignment::center, 4, {icon, title}).minimumScaleFactor(0.7);
    auto run = action;
    return ui::buttonStyle(ui::Button(label,
                                      [run] {
                                          if (run) run();
                                      }),
                           "plain")
        .identifier(std::string("timer.") + m.imagePart);
}

View FocusTimerPickerView::TimerButton::view() const {
    return ui::Component("FocusTimerPickerView.TimerButton", *this, {{"mode", mode(focusType).imagePart}});
}

View FocusTimerPickerView::body(const platform::EnvironmentValues& env) const {
    auto context = focusContext;
    const auto given = focusType;
    const bool sync = syncConfiguration;
    auto pushCountdown = ui::State<bool>("pushCountdownConfig", false);
    auto pushPomodoro = ui::State<bool>("pushPomodoroConfig", false);
    auto presentAddTime = ui::State<bool>("presentAddTimeFocusProgressView", false);

    auto pomodoro = [context, given, pushPomodoro] {
        // A mode is compared by its case, never by its parameters.
        context->focusType =
            given && given->abstractType() == AbstractFocusType::pomodoro ? *given : FocusType::defaultPomodoro();
        pushPomodoro.set(true);
    };
    auto countdown = [context, given, pushCountdown] {
        if (given && given->abstractType() == AbstractFocusType::countdown) {
            platform::SystemLog::write(platform::LogLevel::info, given->debugDescription());
            context->focusType = *given;
        } else {
            context->focusType = FocusType::defaultCountdown();
        }
        pushCountdown.set(true);
    };
    auto addTime = [context, given, sync, presentAddTime] {
        if (given && given->abstractType() == AbstractFocusType::addTime) {
            context->focusType = *given;
        } else {
            context->focusType = FocusType::addTime();
            if (sync) WatchDatabase::shared().syncTag(context->tag.tagID, context->focusType);
        }
        presentAddTime.set(true);
        VenkarraDonaterWatch::donateStartToFocus(context->tag);
    };

    View content = ui::GeometryReader([=](platform::Size size) {
        const platform::Size button{(size.width - 4) / 2, buttonHeight(size.height)};
        // The 4 points the button sizes leave are the stacks' spacing.
        View stack = ui::VStack(platform::HorizontalAlignment::center, 4,
                                {TimerButton{AbstractFocusType::pomodoro, button, pomodoro}.view(),
                                 ui::HStack(platform::VerticalAlignment::center, 4,
                                            {TimerButton{AbstractFocusType::addTime, button, addTime}.view(),
                                             TimerButton{AbstractFocusType::countdown, button, countdown}.view()})});
        return stack.frame(size.width, size.height);
    });
    const bool syncFlag = sync;
    content = focusPush(content, pushCountdown, [context, syncFlag] {
        return CountdownConfigView{context, syncFlag, 0, 5, false}.view();
    });
    content = focusPush(content, pushPomodoro, [context, syncFlag] {
        return PomodoroConfigView{context, syncFlag, 5, 1, 2, 3, true, false}.view();
    });
    content = focusPush(content, presentAddTime, [context] { return FocusProgressView{context}.view(); });

    View screen = content.opacity(dimmedOpacity(env, 0.5));
    screen = ui::navigationTitle(screen, ui::Key("Focus.FocusType").foregroundColor(ViewColor::hex3CE0C5()));
    screen = ui::ignoresSafeArea(screen).padding(platform::Edges::bottom, 15);
    screen = ui::interactiveDismissDisabled(screen);
    screen = navigationContainerBackground(screen, platform::Color::black(), env);
    if (env.isSystemAtLeast(10) && showCustomBackButton)
        screen = ui::toolbar(ui::navigationBarBackButtonHidden(screen),
                             platform::interactions::ToolbarPlacement::topBarLeading,
                             {NavigationBackButton{ViewColor::hex3CE0C5()}.view()});
    return screen;
}

View FocusTimerPickerView::view() const {
    return ui::Component("FocusTimerPickerView", *this, {{"tagID", tagID}});
}

}  // namespace dorvane
