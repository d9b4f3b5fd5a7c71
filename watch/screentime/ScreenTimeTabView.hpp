#pragma once
// The screen-time page from watchOS 10: a vertical pager of the screen-time,
// pickups and sleep-time detail pages and a list of the seven other figures of
// today, with a toolbar button that switches the root to the focus page. Main
// thread: the store publishes there.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ObservableObject.hpp"
#include "platform/ui/View.hpp"
#include "watch/screentime/ScreenTimeListView.hpp"
#include "watch/store/ChangeSubject.hpp"

namespace dorvane {

class ContentViewRouter;

struct ScreenTimeTabView {
    class ViewModel {
    public:
        // Fills the rows and follows the store's screen-time changes.
        static std::shared_ptr<ViewModel> make();
        // Today's figures but screen time, pickups and sleep time: seven rows, never over a limit.
        static std::vector<ScreenTimeListView::DataSource> makeDataSources();

        std::vector<ScreenTimeListView::DataSource> dataSources;
        std::vector<ChangeSubject::Token> disposeBag;
        platform::ObservableObjectPublisher& objectWillChange() { return objectWillChange_; }

    private:
        ViewModel() = default;
        platform::ObservableObjectPublisher objectWillChange_;
    };

    std::shared_ptr<ViewModel> viewModel;
    std::shared_ptr<ContentViewRouter> router;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
};

}  // namespace dorvane
