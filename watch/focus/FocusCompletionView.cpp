#include "watch/focus/FocusCompletionView.hpp"

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Builder.hpp"
#include "platform/ui/Navigation.hpp"
#include "platform/watch/ExtensionHost.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/kit/SmallControls.hpp"
#include "watch/screentime/ScreenTimeProperty.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;
using platform::View;

void FocusCompletionView::close(FocusContext& context) {
    context.isFocusing = false;
    context.setDismissFocusNavigation(true);
}

View FocusCompletionView::Header::body(const platform::EnvironmentValues&) const {
    const WatchFocusTag& tag = focusContext->tag;
    View icon;
    if (focus.failed())
        icon = ui::resizable(ui::Image("focus.failed32")).frame(27, 27);
    else if (tag.emoji && !tag.emoji->empty())  // an empty emoji is none, as on the complications
        icon = ui::Verbatim(*tag.emoji).font(Font::systemFont(28)).view();
    else
        icon = ui::resizable(ui::Image("focus.noTag32")).frame(27, 27);
    icon = icon.identifier("completion.icon")
               .frame(44, 44)
               .background(platform::Paint(platform::DynamicColor(UIColor::hex1E1E25())))
               .clipShape(platform::Shape::roundedRectangle(22, true));
    std::vector<View> rows{ui::HStack({icon, ui::Spacer()}).padding(platform::Edges::bottom, 8)};
    rows.push_back((ui::Key("Focus.Completion.FocusOn").foregroundColor(platform::Color::white()) +
                    ui::Verbatim(tag.title).foregroundColor(ViewColor::hex24CAB5()))
                       .font(Font::systemFont(15, Font::Weight::semibold))
                       .view()
                       .identifier("completion.focusOn"));
    rows.push_back(ScreenTimeValue::timeInterval(focus.progress)
                       .valueText(27, 19)
                       .foregroundColor(ViewColor::hex24CAB5())
                       .view()
                       .identifier("completion.progress"));
    if (auto period = focus.timePeriodString(" - ", WatchDatabase::shared().using24HoursFormat()))
        rows.push_back(ui::Verbatim(*period)
                           .font(Font::systemFont(15, Font::Weight::medium, Font::Design::rounded))
                           .foregroundColor(platform::Color::white(1, 0.6))
                           .view()
                           .padding(platform::Edges::top, 2)
                           .identifier("completion.period"));
    return ui::VStack(platform::HorizontalAlignment::leading, 0, rows)
        .minimumScaleFactor(0.5)
        .padding(platform::Edges::top, 4);
}

View FocusCompletionView::Header::view() const {
    return ui::Component("FocusCompletionView.Header", *this);
}

View FocusCompletionView::body(const platform::EnvironmentValues& env) const {
    auto context = focusContext;
    auto closeNow = [context] { close(*context); };
    // At its own height: offered only a share of the screen, its texts would shrink.
    View header = Header{context, focus}.view().fixedSize(false, true);
    View screen;
    if (env.isSystemAtLeast(10)) {
        View xmark = ui::buttonStyle(ui::Button(ui::SystemImage("xmark")
                                                    .font(Font::systemFont(17, Font::Weight::semibold))
                                                    .foregroundColor(ViewColor::hexF2F4FC()),
                                                closeNow),
                                     "plain")
                         .identifier("completion.close");
        screen = ui::toolbar(ui::VStack(platform::HorizontalAlignment::center, 0, {header, ui::Spacer(0)}),
                             platform::interactions::ToolbarPlacement::topBarLeading, {xmark});
    } else {
        View label = ui::Key("Done")
                         .font(Font::systemFont(18))
                         .foregroundColor(platform::Color::white())
                         .view()
                         .frame({.maxWidth = ui::inf})
                         .padding(platform::Edges::vertical, 8)
                         .background(platform::Paint(platform::DynamicColor(UIColor::hex659EF0())))
                         .clipShape(platform::Shape::roundedRectangle(8, true));
        View done = ui::buttonStyle(ui::Button(label, closeNow), "bordered")
                        .padding(platform::Edges::bottom, 5)
                        .identifier("completion.close");
        screen =
            ui::ignoresSafeArea(ui::VStack(platform::HorizontalAlignment::center, 0, {header, ui::Spacer(0), done}));
    }
    // The close button is the one way out: no going back to the finished session.
    screen = ui::navigationBarBackButtonHidden(screen.padding(platform::Edges::horizontal, 7));
    screen = ui::navigationTitle(screen, ui::Key("Focus.Completion.Summary").foregroundColor(ViewColor::hex3CE0C5()));
    screen = navigationContainerBackground(screen, platform::Color::black(), env);
    // Leaving the application while the summary shows ends it.
    return ui::onReceive(
        screen,
        [](std::function<void()> deliver) -> std::shared_ptr<void> {
            return std::shared_ptr<void>(platform::NotificationCenter::defaultCenter().addObserver(
                platform::kApplicationWillResignActiveNotification, nullptr,
                [deliver](const platform::Notification&) { deliver(); }));
        },
        closeNow);
}

View FocusCompletionView::view() const {
    return ui::Component("FocusCompletionView", *this);
}

}  // namespace dorvane
