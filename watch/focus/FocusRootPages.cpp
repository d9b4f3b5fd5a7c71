#include "watch/focus/FocusRootPages.hpp"

#include "watch/app/ContentViewRouter.hpp"
#include "watch/app/FocusPages.hpp"
#include "watch/focus/FocusTabView.hpp"
#include "watch/focus/FocusTagListView.hpp"

namespace dorvane {

FocusNavigation focusNavigation(const std::shared_ptr<ContentViewRouter>& router) {
    std::weak_ptr<ContentViewRouter> weak = router;
    FocusRouting routing;
    routing.tagIdWaitingToStart = [weak]() -> std::optional<std::string> {
        auto kept = weak.lock();
        return kept ? kept->tagIdWatingToStart() : std::nullopt;
    };
    routing.startWaitingFocus = [weak](const std::string& tagID) {
        if (auto kept = weak.lock()) kept->startWaitingFocus(tagID);
    };
    routing.showScreenTimePage = [weak] {
        auto kept = weak.lock();
        return kept && kept->showScreenTimePage();
    };
    return {router->focusContext, router->focusViewModel, routing};
}

void installFocusScreens() {
    FocusPages::setTagListPage([](const std::shared_ptr<ContentViewRouter>& router) {
        return FocusTagListView{focusNavigation(router)}.view();
    });
    FocusPages::setFocusTabPage(
        [](const std::shared_ptr<ContentViewRouter>& router) { return FocusTabView{focusNavigation(router)}.view(); });
}

}  // namespace dorvane
