#pragma once
// The focus tab's page of this week: a bar per day of the week's focus records that
// the phone sent, the daily average of the days with focus, and the week's total.
// Days are calendar days, so a week with a daylight-saving change still has seven
// distinct days. Main thread (a view and its model; the store publishes there).
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/Interaction.hpp"
#include "watch/kit/WeekChartView.hpp"
#include "watch/store/ChangeSubject.hpp"
#include "watch/store/WatchFocus.hpp"

namespace dorvane {

class FocusThisWeekViewModel {
public:
    // Reads the week's records and follows the focus module's changes.
    FocusThisWeekViewModel();

    ChangeSubject objectWillChange;
    std::vector<WatchFocus> focuses;

    // The sum of the records' spans (end − start; 0 without both).
    double totalDuration() const;
    // One entry per day of this week, plus one per other day a record starts on, by date.
    std::vector<WeekChartData<double>> weekChartDatas() const;
    // The mean of the days with focus time; 0 when none has.
    double averageDuration() const;

    static std::vector<WeekChartData<double>> weekChartData(
        const std::map<platform::Date, std::vector<WatchFocus>>& days);
    // The calendar midnight the current week begins (Monday or Sunday by the watch setting).
    static platform::Date startOfThisWeek();

private:
    std::vector<ChangeSubject::Token> disposeBag_;
};

struct FocusThisWeekView {
    std::shared_ptr<FocusThisWeekViewModel> viewModel;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
};

}  // namespace dorvane
