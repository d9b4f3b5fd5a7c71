#include "watch/app/ContentView.hpp"

#include "platform/ui/Builder.hpp"
#include "platform/ui/Interaction.hpp"
#include "platform/ui/Navigation.hpp"
#include "watch/app/ContentViewRouter.hpp"
#include "watch/app/FocusPages.hpp"
#include "watch/screentime/ScreenTimeListView.hpp"
#include "watch/screentime/ScreenTimeTabView.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::View;

namespace {

// The screen-time tab with its view-owned model: made when the tab comes on screen,
// gone when the root switches to the focus page.
struct ScreenTimeTabHost {
    std::shared_ptr<ContentViewRouter> router;
    View body(const platform::EnvironmentValues&) const {
        auto model = ui::StateObject<ScreenTimeTabView::ViewModel>("viewModel",
                                                                   [] { return ScreenTimeTabView::ViewModel::make(); });
        return ScreenTimeTabView{model, router}.view();
    }
};

}  // namespace

View ContentView::body(const platform::EnvironmentValues& env) const {
    auto shell = router;
    View root;
    if (!env.isSystemAtLeast(10)) {
        platform::Binding<int> page([shell] { return shell->page(); }, [shell](const int& next) { shell->setPage(next); });
        View screenTime = ui::NavigationStack(
            ui::navigationTitle(ScreenTimeListView(shell->navigator).view(), platform::Text::localized("ScreenTime.Title")));
        View focus = ui::NavigationStack(
            ui::navigationTitle(FocusPages::tagListPage(shell), platform::Text::localized("Focus.Title")));
        root = ui::TabView(page, platform::interactions::PageStyle::page,
                           {{ContentViewRouter::screenTimePage, screenTime}, {ContentViewRouter::focusPage, focus}});
    } else if (shell->page() == ContentViewRouter::screenTimePage) {
        root = ui::Component("ScreenTimeTabHost", ScreenTimeTabHost{shell});
    } else if (shell->page() == ContentViewRouter::focusPage) {
        root = FocusPages::focusTabPage(shell);
    } else {
        root = ui::EmptyView();
    }
    return ui::observedObject(root, shell);
}

View ContentView::view() const {
    return ui::Component("ContentView", *this);
}

View HostingController::body() {
    return ContentView{ContentViewRouter::shared()}.view();
}

}  // namespace dorvane
