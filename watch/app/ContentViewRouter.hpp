#pragma once
// The root navigation state of the watch app, one per process: which of the two
// pages shows (0 screen time, 1 focus; every launch opens on the focus page), the
// focus context, the focus page's tag-list model and the screen-time navigator it
// owns, and a tag waiting to start once the focus page shows. Launches from
// complications and intents arrive here through the extension delegate. Main
// thread only.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ObservableObject.hpp"
#include "watch/focus/FocusContext.hpp"
#include "watch/focus/FocusTagListViewModel.hpp"
#include "watch/screentime/ScreenTimeListView.hpp"

namespace dorvane {

class ContentViewRouter : public std::enable_shared_from_this<ContentViewRouter> {
public:
    static constexpr int screenTimePage = 0;
    static constexpr int focusPage = 1;

    // Made on first use, lives as long as the process.
    static std::shared_ptr<ContentViewRouter> shared();
    // Tests make their own, owned by a shared pointer (the delayed start holds it weakly).
    ContentViewRouter();

    std::shared_ptr<FocusContext> focusContext;
    std::shared_ptr<ScreenTimeListView::Navigator> navigator;
    std::shared_ptr<FocusTagListViewModel> focusViewModel;

    int page() const { return page_; }
    const std::optional<std::string>& tagIdWatingToStart() const { return tagIdWatingToStart_; }

    // Shows the screen-time page unless a focus session runs; whether it shows now.
    bool showScreenTimePage();
    // Shows the focus page; always true.
    bool showFocusPage();
    // Keeps the tag waiting and, 0.1 s later on the main queue, starts it if the
    // focus page shows, else shows the focus page (which starts it when it appears).
    void startFocus(const std::string& tagID);
    // Clears the waiting tag; unless a session runs, starts the tag if the focus
    // page's list has it.
    void startWaitingFocus(const std::string& tagID);

    // The pager's selection writes the page through here.
    void setPage(int page);

    platform::ObservableObjectPublisher& objectWillChange() { return objectWillChange_; }

private:
    int page_ = focusPage;
    std::optional<std::string> tagIdWatingToStart_;
    platform::ObservableObjectPublisher objectWillChange_;
};

}  // namespace dorvane
