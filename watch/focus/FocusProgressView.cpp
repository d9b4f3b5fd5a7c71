#include "watch/focus/FocusProgressView.hpp"

#include "platform/ui/Builder.hpp"
#include "platform/ui/Navigation.hpp"
#include "watch/focus/FocusCompletionView.hpp"
#include "watch/focus/FocusNavigation.hpp"
#include "watch/focus/FocusProgressPages.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/kit/SmallControls.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;
using platform::View;

namespace {

// The session as the screen's own object: made once for the screen's lifetime.
struct SessionHolder {
    std::shared_ptr<FocusSession> session = FocusSession::make();
    ChangeSubject& objectWillChange() { return session->objectWillChange; }
};

}  // namespace

std::string FocusProgressView::ActionButton::rawValue(ButtonType type) {
    switch (type) {
        case ButtonType::stop:
            return "stop";
        case ButtonType::pause:
            return "pause";
        case ButtonType::resume:
            return "resume";
    }
    return "";
}

View FocusProgressView::ActionButton::body(const platform::EnvironmentValues&) const {
    platform::Color icon = platform::Color::white(), circle = platform::Color::white(1, 0.12);
    std::string title = "Focus.Progress.Pause";
    if (type == ButtonType::stop) {
        icon = ViewColor::hexFF7E35();
        circle = ViewColor::hexFF7121().withAlpha(0.2);
        title = "Focus.Progress.Finish";
    } else if (type == ButtonType::resume) {
        icon = ViewColor::hex3CE0C5();
        circle = ViewColor::hex3CE0C5().withAlpha(0.2);
        title = "Focus.Progress.Resume";
    }
    const std::string name = rawValue(type);
    auto run = action;
    return ui::GeometryReader([=](platform::Size size) {
        const double width = size.width;
        View label = templateImage("focus.progress." + name)
                         .foregroundColor(icon)
                         .frame(width, width)
                         .background(paint(circle))
                         .clipShape(platform::Shape::roundedRectangle(width / 2, true));
        // Pressing shows no highlight: the label stays as it is.
        View button = ui::buttonStyle(ui::Button(label,
                                                 [run] {
                                                     if (run) run();
                                                 }),
                                      "plain")
                          .padding(platform::Edges::top, 30)
                          .identifier("action." + name);
        View caption = ui::HStack(platform::VerticalAlignment::center, 2,
                                  {ui::Key(title)
                                       .font(Font::systemFont(16))
                                       .foregroundColor(platform::Color::white())
                                       .view()
                                       .frame(std::nullopt, 21)
                                       .minimumScaleFactor(0.5)});
        return ui::VStack(platform::HorizontalAlignment::center, 5, {ui::Spacer(), button, caption, ui::Spacer()})
            .frame(size.width, size.height);
    });
}

View FocusProgressView::ActionButton::view() const {
    return ui::Component("FocusProgressView.ActionButton", *this, {{"type", rawValue(type)}});
}

View FocusProgressView::ActionView::body(const platform::EnvironmentValues&) const {
    auto session = focusSession;
    View finish = ActionButton{ActionButton::ButtonType::stop, [session] { session->stop(); }}.view().padding(
        platform::Edges::leading, 10);
    View second = session->state() == FocusSession::State::timing
                      ? ActionButton{ActionButton::ButtonType::pause, [session] { session->pause(); }}.view()
                      : ActionButton{ActionButton::ButtonType::resume, [session] { session->resume(); }}.view();
    View row =
        ui::HStack(platform::VerticalAlignment::center, 10, {finish, second.padding(platform::Edges::trailing, 10)});
    return ui::ignoresSafeArea(ui::VStack(platform::HorizontalAlignment::center, std::nullopt, {row}));
}

View FocusProgressView::ActionView::view() const {
    return ui::Component("FocusProgressView.ActionView", *this);
}

View FocusProgressView::body(const platform::EnvironmentValues& env) const {
    auto context = focusContext;
    auto page = ui::State<int>("page", 1);
    auto holder = ui::StateObject<SessionHolder>("focusSession", [] { return std::make_shared<SessionHolder>(); });
    auto session = holder->session;
    auto pushCompletion = ui::State<bool>("pushComplectionView", false);
    auto currentFocus = ui::State<std::optional<WatchFocus>>("currentFocus", std::nullopt);

    View clock;
    const FocusType& type = context->focusType;
    if (const auto* pomodoro = type.asPomodoro())
        clock = FocusProgressPages::PomodoroView{context, session, pomodoro->goal, static_cast<int>(pomodoro->sessions)}
                    .view();
    else if (const auto* countdown = type.asCountdown())
        clock = FocusProgressPages::CountdownView{context, session->displayDuration(), countdown->goal}.view();
    else
        clock = FocusProgressPages::AddTimeView{context, session->displayDuration()}.view();

    auto selection = platform::Binding<std::string>([page] { return std::to_string(page.get()); },
                                                    [page](const std::string& tag) { page.set(tag == "0" ? 0 : 1); });
    View pager = ui::TabView(selection, platform::interactions::PageStyle::page,
                             {{"0", ActionView{session}.view()}, {"1", clock}})
                     .identifier("progress.pager");
    if (auto record = currentFocus.get()) {
        pager = focusPush(pager, pushCompletion, [context, record] {
            return FocusCompletionView{context, *record}.view();
        });
    }
    View screen = ui::ZStack({pager}).opacity(dimmedOpacity(env, 0.8));

    std::weak_ptr<FocusContext> weakContext = context;
    screen = ui::onAppear(screen, [session, context, weakContext, currentFocus, pushCompletion] {
        // However often the screen appears, its session starts once.
        if (session->sessionDidStart()) return;
        context->isFocusing = true;
        session->start(context->tag.tagID, context->focusType);
        session->sessionDidEnd = [weakContext, currentFocus, pushCompletion](const std::optional<WatchFocus>& record) {
            if (record) {
                currentFocus.set(record);
                ui::withAnimation("default", [&] { pushCompletion.set(true); });
            } else if (auto kept = weakContext.lock()) {
                kept->isFocusing = false;
                kept->setDismissFocusNavigation(true);
            }
        };
    });
    const auto state = session->state();
    screen = ui::onChange(screen, std::to_string(static_cast<int>(state)), [session, page] {
        const auto now = session->state();
        if (now == FocusSession::State::timing || now == FocusSession::State::paused)
            ui::withAnimation("default", [&] { page.set(1); });
    });
    screen = ui::interactiveDismissDisabled(screen);
    screen = navigationContainerBackground(screen, platform::Color::black(), env);
    // The running screen offers no way back.
    if (env.isSystemAtLeast(10)) {
        screen = ui::navigationBarBackButtonHidden(screen);
        // The cancellation place holds an invisible text.
        screen = ui::toolbar(screen, platform::interactions::ToolbarPlacement::topBarLeading,
                             {ui::Verbatim("").view().opacity(0)});
    } else {
        screen = ui::navigationBarBackButtonHidden(screen, !pushCompletion.get());
    }
    return screen;
}

View FocusProgressView::view() const {
    return ui::Component("FocusProgressView", *this);
}

}  // namespace dorvane
