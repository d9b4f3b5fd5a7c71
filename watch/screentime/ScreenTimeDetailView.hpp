#pragma once
// The detail page of one figure: today's value large, the figure's week chart,
// and under it the figure's limit (screen time and pickups) and its week average.
// Dims itself in the always-on state. Its view model follows the store's
// screen-time module. Main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Interaction.hpp"
#include "watch/screentime/ScreenTimeProperty.hpp"
#include "watch/store/ChangeSubject.hpp"

namespace dorvane {

struct ScreenTimeDetailView {
    class ViewModel : public std::enable_shared_from_this<ViewModel> {
    public:
        // Reads today and the week from the store and follows its screen-time changes.
        static std::shared_ptr<ViewModel> make(ScreenTimeProperty property);

        ScreenTimeData screenTimeOfToday = ScreenTimeData::empty();
        std::vector<ScreenTimeData> screenTimeOfWeek;
        ScreenTimeProperty property;
        std::vector<ChangeSubject::Token> disposeBag;

        platform::ObservableObjectPublisher& objectWillChange() { return objectWillChange_; }

    private:
        explicit ViewModel(ScreenTimeProperty property) : property(property) {}
        void reload();
        platform::ObservableObjectPublisher objectWillChange_;
    };

    struct VerticalText {
        std::string title;
        std::optional<ScreenTimeValue> value;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };

    std::shared_ptr<ViewModel> viewModel;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
};

// The carousel of detail pages, one per figure, opened at the chosen figure.
struct ScreenTimeDetailPageView {
    class ViewModel {
    public:
        explicit ViewModel(ScreenTimeProperty property);
        ScreenTimeProperty currentProperty;
        std::vector<ScreenTimeProperty> properties;
        void setCurrentProperty(ScreenTimeProperty property);
        platform::ObservableObjectPublisher& objectWillChange() { return objectWillChange_; }

    private:
        platform::ObservableObjectPublisher objectWillChange_;
    };

    std::shared_ptr<ViewModel> viewModel;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
};

}  // namespace dorvane
