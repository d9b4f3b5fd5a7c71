// Sleep: the observer on sleep analysis, every source's sleep intervals, the night
// of one source, the write-back of the night derived from pickups, and start-up.
#include <source_location>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Extensions/DateIntervals.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/HealthManager/HealthManager.hpp"
#include "core/Modules/HealthManager/KnownSleepApp.hpp"
#include "core/Modules/Logger/Log.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/EventsOfDay.hpp"
#include "core/Statistics/EventsOfDays.hpp"

namespace dorvane {

using platform::Date;
using platform::DateInterval;
using platform::HealthSample;
using platform::HealthSampleType;
using platform::Promise;
using Sleep = platform::HealthCategoryValueSleepAnalysis;

namespace {

// Asleep, whether the app says how deeply or not; in bed and awake are not sleep.
bool isAsleep(std::optional<int> value) {
    if (!value) return false;
    switch (static_cast<Sleep>(*value)) {
        case Sleep::asleepUnspecified:
        case Sleep::asleepCore:
        case Sleep::asleepDeep:
        case Sleep::asleepREM:
            return true;
        case Sleep::inBed:
        case Sleep::awake:
            break;
    }
    return false;
}

bool isThisAppChosen() {
    return KnownSleepApp::from(Settings::defaultSleepDataSource().bundleIdentifier) == KnownSleepApp::thisApp;
}

std::string describeFailure(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "unknown error";
    }
    return "no error";
}

void logObserverFailure(const std::exception_ptr& error, std::source_location where = std::source_location::current()) {
    log().record(
        LogLevel::error, [&] { return "Sleep analysis observation failed: " + describeFailure(error); },
        "observeSleepAnalysisSamplesIfNeeded()", where.file_name(), static_cast<int>(where.line()));
}

}  // namespace

void HealthManager::start() {
    static_cast<void>(observeSleepAnalysisSamplesIfNeeded());
    auto& center = platform::NotificationCenter::defaultCenter();
    auto eventsChanged =
        center.addObserver(Database::NotificationName::eventsOfTodayDidChange(), nullptr,
                           [this](const platform::Notification&) { static_cast<void>(handleEventsChanged()); });
    auto sourceChanged =
        center.addObserver(Settings::NotificationName::defaultSleepSourceDidChange(), nullptr,
                           [this](const platform::Notification&) { static_cast<void>(handleSleepSourceChanged()); });
    std::lock_guard lock(listsMutex_);
    observations_.push_back(std::move(eventsChanged));
    observations_.push_back(std::move(sourceChanged));
}

Promise<void> HealthManager::handleSleepSourceChanged() {
    return observeSleepAnalysisSamplesIfNeeded();
}

Promise<void> HealthManager::observeSleepAnalysisSamplesIfNeeded() {
    {
        std::lock_guard lock(listsMutex_);
        // The stopped query stays in the field until a new one replaces it.
        if (observingQuery_) healthStore_.stop(observingQuery_);
    }
    if (isThisAppChosen()) return Promise<void>::value();
    auto started =
        requestAuthorization(HealthSampleType::sleepAnalysis(), HealthAccess::shareAndRead).then(queue_, [this] {
            // The user may have chosen this app again while authorisation was asked.
            if (isThisAppChosen()) return;
            auto query = std::make_shared<platform::HealthObserverQuery>(
                HealthSampleType::sleepAnalysis(),
                [this](platform::HealthObserverQuery&, std::function<void()> completion, std::exception_ptr error) {
                    onSleepAnalysisChanged(std::move(completion), error);
                });
            std::shared_ptr<platform::HealthObserverQuery> overtaken;
            {
                std::lock_guard lock(listsMutex_);
                overtaken = std::exchange(observingQuery_, query);
            }
            // A set-up still under way when the source changed again must not leave a second observer.
            if (overtaken) healthStore_.stop(overtaken);
            healthStore_.execute(query);
        });
    static_cast<void>(started.catchError([](std::exception_ptr error) { logObserverFailure(error); }));
    return started;
}

void HealthManager::onSleepAnalysisChanged(std::function<void()> completion, std::exception_ptr error) {
    if (error) {
        logObserverFailure(error);
        return;
    }
    // Failures of the reload are not reported; the store is told the update was handled either way.
    static_cast<void>(reloadSleepDatas().ensure([completion = std::move(completion)] {
        if (completion) completion();
    }));
}

Promise<void> HealthManager::reloadSleepDatas() {
    return requestAuthorization(HealthSampleType::sleepAnalysis(), HealthAccess::shareAndRead)
        .then(queue_, [this] { return querySamples(HealthSampleType::sleepAnalysis(), std::nullopt, std::nullopt); })
        .then(queue_, [this](const std::vector<HealthSample>& samples) {
            std::vector<SleepDataWithDataSource> datas;
            for (const auto& sample : samples) {  // newest first
                if (!isAsleep(sample.categoryValue())) continue;
                SleepDataSource source{sample.source().name, sample.source().bundleIdentifier};
                auto group = std::find_if(datas.begin(), datas.end(), [&](const SleepDataWithDataSource& data) {
                    return data.dataSource == source;
                });
                if (group == datas.end()) group = datas.insert(datas.end(), SleepDataWithDataSource{source, {}});
                group->sleeps.emplace_back(sample.startDate(), sample.endDate());
            }
            setSleepDatas(std::move(datas));
            EventsOfDays::clearCaches();
            Database::refreshEventsOfToday();
        });
}

std::optional<SleepDataWithDataSource> HealthManager::getSleepData(const SleepDataSource& source, Date date) const {
    std::vector<SleepDataWithDataSource> datas = sleepDatas();
    auto found = std::find_if(datas.begin(), datas.end(), [&](const SleepDataWithDataSource& data) {
        return data.dataSource.name == source.name && data.dataSource.bundleIdentifier == source.bundleIdentifier;
    });
    if (found == datas.end()) return std::nullopt;
    DateInterval window(getTime(addingDay(date, -1), 20, 0, 0), getTime(date, 10, 0, 0));
    std::vector<DateInterval> night;
    for (const auto& sleep : found->sleeps)
        if (sleep.intersects(window) && sleep.duration() > 0) night.push_back(sleep);  // whole, not cut
    if (night.empty()) return std::nullopt;
    return SleepDataWithDataSource{found->dataSource, DateIntervals::removeOverlaps(night)};
}

Promise<void> HealthManager::handleEventsChanged() {
    EventsOfDay today = Database::eventsOfToday();
    auto last = today.storedLastPickupDate();
    auto first = today.storedFirstPickupDate();
    if (!last || !first) return Promise<void>::value();
    return saveSleepAnalysis(*last, *first, today.startOfDay());
}

Promise<void> HealthManager::saveSleepAnalysis(Date start, Date end, Date day) {
    if (!Settings::syncToHealthKitSleepAnalysis()) return Promise<void>::value();
    // Where the day's night is looked for: the estimate may move anywhere in it (from
    // 01:00-04:30 to 04:35-10:00, say), and each earlier estimate is replaced.
    Date from = getTime(addingDay(startOfDay(day), -1), 20, 0, 0);
    Date to = getTime(startOfDay(day), 20, 0, 0);
    return requestAuthorization(HealthSampleType::sleepAnalysis(), HealthAccess::shareAndRead)
        .then(queue_, [this, from, to] { return querySamples(HealthSampleType::sleepAnalysis(), from, to); })
        .then(queue_, [this, start, end, from, to](const std::vector<HealthSample>& samples) {
            std::vector<HealthSample> same;
            std::vector<HealthSample> toDelete;
            for (const auto& sample : ownSamples(samples)) {
                // A night that began before the window is the day before's.
                if (sample.startDate() < from || sample.startDate() >= to) continue;
                (sample.startDate() == start && sample.endDate() == end ? same : toDelete).push_back(sample);
            }
            // Duplicates of the night go too; the first one (newest in the query's order) stays.
            if (same.size() > 1) toDelete.insert(toDelete.end(), same.begin() + 1, same.end());
            if (!same.empty()) return remove(std::move(toDelete));
            auto night = HealthSample::category(HealthSampleType::sleepAnalysis(),
                                                static_cast<int>(Sleep::asleepUnspecified), start, end);
            return replace(std::move(night), std::move(toDelete), SaveToHealthKitError::saveSleepAnalysisFailed);
        });
}

}  // namespace dorvane
