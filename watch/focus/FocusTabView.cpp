#include "watch/focus/FocusTabView.hpp"

#include "platform/ui/Builder.hpp"
#include "platform/ui/Navigation.hpp"
#include "watch/focus/FocusTagListView.hpp"
#include "watch/focus/FocusThisWeekView.hpp"
#include "watch/kit/Palette.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::View;

View FocusTabView::body(const platform::EnvironmentValues&) const {
    const FocusNavigation nav = navigation;
    auto page = ui::State<std::string>("page", "week");
    // A new model each time the pager's content is built.
    View week = FocusThisWeekView{std::make_shared<FocusThisWeekViewModel>()}.view();
    View tags = ui::containerBackground(FocusTagListView{nav}.view(), ui::ColorView(platform::Color::black()),
                                        platform::interactions::ContainerBackgroundPlacement::tabView);
    View pager = ui::TabView(page, platform::interactions::PageStyle::verticalPage, {{"week", week}, {"tags", tags}})
                     .identifier("focusTab.pager");
    View screen = ui::navigationTitle(pager, ui::Key("Focus.Title").foregroundColor(ViewColor::hex3CE0C5()));
    View start = ui::buttonStyle(ui::Button(ui::Image("navigation.focus.start.22"),
                                            [nav] {
                                                nav.viewModel->set(&FocusTagListViewModel::presentTagPicker, true);
                                                nav.context->reset();
                                            }),
                                 "plain")
                     .identifier("focusTab.start");
    View screenTime = ui::buttonStyle(ui::Button(ui::Image("navigation.screentime.22"),
                                                 [nav] {
                                                     ui::withAnimation("default", [&] {
                                                         if (nav.routing.showScreenTimePage)
                                                             nav.routing.showScreenTimePage();
                                                     });
                                                 }),
                                      "plain")
                          .identifier("focusTab.screenTime");
    screen = ui::toolbar(screen, platform::interactions::ToolbarPlacement::topBarLeading, {start});
    screen = ui::toolbar(screen, platform::interactions::ToolbarPlacement::topBarTrailing, {screenTime});
    screen = ui::navigationBarTitleDisplayMode(ui::NavigationStack(screen),
                                               platform::interactions::TitleDisplayMode::inlineTitle);
    return hostingFocusSheets(screen, nav, false);
}

View FocusTabView::view() const {
    return ui::Component("FocusTabView", *this);
}

}  // namespace dorvane
