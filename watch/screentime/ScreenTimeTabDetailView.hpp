#pragma once
// One page of the screen-time tab, for screen time, pickups or sleep time: the
// week chart with its goal and average lines, today's value in the bottom bar and,
// where the goal may be changed on the watch, the goal button that opens its
// editor in a sheet. The tab holds it as ScreenTimeTabView's DetailView. Its view
// model follows the store's screen-time and settings changes. Main thread.
#include <memory>
#include <vector>

#include "platform/ui/Interaction.hpp"
#include "watch/kit/WeekChartView.hpp"
#include "watch/screentime/ScreenTimeProperty.hpp"
#include "watch/store/ChangeSubject.hpp"

namespace dorvane {

struct ScreenTimeTabDetailView {
    class ViewModel {
    public:
        // Reads today and the week, then follows both modules' changes.
        static std::shared_ptr<ViewModel> make(ScreenTimeProperty property);

        ScreenTimeData screenTimeOfToday = ScreenTimeData::empty();
        std::vector<ScreenTimeData> screenTimeOfWeek;
        ScreenTimeProperty property;
        std::vector<ChangeSubject::Token> disposeBag;

        // Read anew at every call.
        bool canEditGoal() const;
        std::vector<WeekChartData<double>> screenTimeWeekChartData() const;
        double averageScreenTime() const;
        std::vector<WeekChartData<int>> pickupsWeekChartData() const;
        int averagePickups() const;
        std::vector<WeekChartData<double>> sleepTimeWeekChartData() const;
        double averageSleepTime() const;

        platform::ObservableObjectPublisher& objectWillChange() { return objectWillChange_; }

    private:
        explicit ViewModel(ScreenTimeProperty property) : property(property) {}
        platform::ObservableObjectPublisher objectWillChange_;
    };

    std::shared_ptr<ViewModel> viewModel;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
};

}  // namespace dorvane
