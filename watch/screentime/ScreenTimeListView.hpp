#pragma once
// The screen-time page before watchOS 10: the ten figures of today, one row each
// with icon, title and value, the screen-time and pickups rows coloured when
// today's figure is over its goal. A row opens the detail pages at its figure
// (and donates a shortcut for it); the router opens them from outside through the
// shared navigator. Main thread: the store publishes there.
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/ObservableObject.hpp"
#include "platform/ui/View.hpp"
#include "watch/screentime/ScreenTimeProperty.hpp"
#include "watch/store/ChangeSubject.hpp"

namespace dorvane {

struct ScreenTimeListView {
    // One row: a figure, today's value of it, and whether it is over its goal.
    struct DataSource {
        ScreenTimeProperty property;
        ScreenTimeValue value;
        bool overLimit = false;
        std::string id() const { return property.id(); }
        bool operator==(const DataSource&) const = default;
    };

    class ViewModel {
    public:
        // Fills the rows and follows the store's screen-time changes.
        static std::shared_ptr<ViewModel> make();
        // The ten rows of today, goals read from the settings now.
        static std::vector<DataSource> makeDataSources();
        // Reads the rows anew (the scene came back to the front).
        void reload();

        std::vector<DataSource> dataSources;
        std::vector<ChangeSubject::Token> disposeBag;
        platform::ObservableObjectPublisher& objectWillChange() { return objectWillChange_; }

    private:
        ViewModel() = default;
        platform::ObservableObjectPublisher objectWillChange_;
    };

    // Opens the detail pages from anywhere: each figure set (the same one again too)
    // asks the list to open them at it. The value is kept, never cleared; a
    // publication is taken once, so a list coming back on screen does not reopen
    // the pages for a figure it already opened.
    class Navigator {
    public:
        std::optional<ScreenTimeProperty> pushScreenTimeProperty() const { return pushScreenTimeProperty_; }
        void setPushScreenTimeProperty(std::optional<ScreenTimeProperty> property);
        // The figure published and not yet taken, taken now.
        std::optional<ScreenTimeProperty> takePublished();
        platform::ObservableObjectPublisher& objectWillChange() { return objectWillChange_; }

    private:
        std::optional<ScreenTimeProperty> pushScreenTimeProperty_;
        bool untaken_ = false;
        platform::ObservableObjectPublisher objectWillChange_;
    };

    struct Row {
        DataSource dataSource;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };

    // A fresh model; `navigator` is the router's.
    explicit ScreenTimeListView(std::shared_ptr<Navigator> navigator);

    std::shared_ptr<ViewModel> viewModel;
    std::shared_ptr<Navigator> navigator;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
};

}  // namespace dorvane
