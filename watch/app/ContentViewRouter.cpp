#include "watch/app/ContentViewRouter.hpp"

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/ProcessReset.hpp"

namespace dorvane {

std::shared_ptr<ContentViewRouter> ContentViewRouter::shared() {
    // One per run of the app: a process reset starts on a fresh router (page, tag
    // list and pending launches of its own).
    static auto* router = new platform::PerProcess<std::shared_ptr<ContentViewRouter>>(
        [] { return std::make_shared<ContentViewRouter>(); });
    return router->get();
}

ContentViewRouter::ContentViewRouter()
    : focusContext(std::make_shared<FocusContext>()),
      navigator(std::make_shared<ScreenTimeListView::Navigator>()),
      focusViewModel(std::make_shared<FocusTagListViewModel>()) {}

void ContentViewRouter::setPage(int page) {
    if (page_ == page) return;
    objectWillChange_.send();
    page_ = page;
}

bool ContentViewRouter::showScreenTimePage() {
    if (page_ != screenTimePage && !focusContext->isFocusing) setPage(screenTimePage);
    return page_ == screenTimePage;
}

bool ContentViewRouter::showFocusPage() {
    setPage(focusPage);
    return true;
}

void ContentViewRouter::startFocus(const std::string& tagID) {
    objectWillChange_.send();
    tagIdWatingToStart_ = tagID;
    std::weak_ptr<ContentViewRouter> weak = weak_from_this();
    platform::DispatchQueue::main()->asyncAfter(0.1, [weak, tagID] {
        auto self = weak.lock();
        if (!self) return;
        if (self->page_ == focusPage)
            self->startWaitingFocus(tagID);
        else
            self->showFocusPage();
    });
}

void ContentViewRouter::startWaitingFocus(const std::string& tagID) {
    objectWillChange_.send();
    tagIdWatingToStart_.reset();
    if (focusContext->isFocusing) return;
    for (const auto& tag : focusViewModel->tags) {
        if (tag.tagID != tagID) continue;
        focusContext->tag = tag;
        focusContext->focusType = tag.focusType();
        focusViewModel->startFocus = true;
        return;
    }
}

}  // namespace dorvane
