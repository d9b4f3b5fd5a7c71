#pragma once
// The one facade of the system over the health store on the phone: authorisation
// per sample type, mindful sessions for focus records, the list of sleep sources,
// the sleep every source reported and the write-back of the night derived from
// pickups, and states of mind logged after a focus. Every write and query returns a
// promise whose continuation steps run on the manager's serial queue ("app.dorvane
// .HealthManager.queue"); the health store's callbacks arrive on its own thread.
// A promise the manager can settle at once (a missing type, a focus that is not
// written, sharing already allowed) is settled on the caller's thread.
//
// One instance, HealthManager::shared(), for the phone application's process.
// Every member may be called from any thread; the remembered lists are guarded.
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Modules/HealthManager/SleepDataSource.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Promise.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/healthkit/HealthStore.hpp"

namespace dorvane {

class HealthManager {
public:
    // The manager's own failures; the health store's errors (platform::HealthError)
    // reach the promises as they are.
    class SaveToHealthKitError : public std::exception {
    public:
        enum Case {
            requestAuthorizationFailed,  // unknown status, or sharing still not allowed after the request
            requestAuthorizationDenied,
            typeIsNil,                 // the type does not exist on this system (state of mind before iOS 18)
            focusIsNil,                // the focus is missing, deleted, unreadable or has no interval
            tagIsNil,                  // the focus names no tag
            saveMindfulSessionFailed,  // a save of a mindful session or a state of mind answered nothing
            sleepTimeIsNil,
            querySleepAnalysisFailed,
            saveSleepAnalysisFailed,  // a save of a sleep-analysis sample answered nothing
            deleteSamplesFailed,      // a delete answered nothing
        };

        explicit SaveToHealthKitError(Case value) : value_(value) {}
        Case value() const { return value_; }
        // "HealthManager.SaveToHealthKitError.typeIsNil"
        const char* what() const noexcept override;
        bool operator==(const SaveToHealthKitError&) const = default;

    private:
        Case value_;
    };

    // Made on first use, once even under concurrent first use.
    static HealthManager& shared();

    HealthManager(const HealthManager&) = delete;
    HealthManager& operator=(const HealthManager&) = delete;

    // The sharing status of each type as the health store reports it; notDetermined
    // for a type this system lacks.
    platform::HealthAuthorizationStatus mindfulSessionAuthorizationStatus() const;
    platform::HealthAuthorizationStatus sleepAnalysisAuthorized() const;
    platform::HealthAuthorizationStatus stateOfMindAuthorizationStatus() const;

    // Ask to share mindful sessions, to share and read sleep analysis, to share states
    // of mind. Fulfilled once sharing is allowed; rejected with typeIsNil,
    // requestAuthorizationFailed (also when the user declines or the store answers
    // nothing) or the store's error.
    platform::Promise<void> requestMindfulSessionAuthorization();
    platform::Promise<void> requestSleepAnalysisAuthorization();
    platform::Promise<void> requestStateOfMindAuthorization();

    // Called once by the phone application: starts observing sleep analysis when
    // another app is the chosen sleep source, and handles the store's changes of
    // today's events and the settings' changes of the sleep source from then on.
    void start();

    // Hands "x-apple-health://" to `open`, the running application's way of opening URLs.
    void openHealthApp(const std::function<void(const platform::URL&)>& open) const;

    // Mindful sessions --------------------------------------------------------
    // Writes the stored focus `id` as this app's one mindful session of that focus,
    // when its tag syncs to mindfulness: the new session is saved first, and only
    // then are the app's earlier sessions of the focus (metadata "id") deleted,
    // wherever they lie. Fulfilled without writing when the tag is missing, deleted
    // or not syncing; rejected with focusIsNil (focus missing, deleted, unreadable,
    // without start or end, or ending before it starts), tagIsNil (focus without a
    // tag), the authorisation failures, saveMindfulSessionFailed, deleteSamplesFailed
    // or the store's error. A failed save deletes nothing.
    platform::Promise<void> syncFocusToHealthKit(const std::string& id);
    // Deletes this app's mindful sessions with metadata "id" == id that overlap
    // [start, end] (an absent bound does not limit); fulfilled without a request when
    // there are none.
    platform::Promise<void> removeFocusFromHealthKit(const std::string& id, std::optional<platform::Date> start,
                                                     std::optional<platform::Date> end);

    // Sleep sources -----------------------------------------------------------
    // The apps that wrote sleep analysis in the last seven calendar days, by
    // priority of the known apps (then newest sample first), with this app always
    // first. Remembered as sleepSources() on success.
    platform::Promise<std::vector<SleepDataSource>> getSleepSources();
    std::vector<SleepDataSource> sleepSources() const;
    // Every source's sleep intervals as last read from the health store; replaced whole.
    std::vector<SleepDataWithDataSource> sleepDatas() const;
    void setSleepDatas(std::vector<SleepDataWithDataSource> sleepDatas);

    // Sleep data --------------------------------------------------------------
    // The source's sleep around the night before the date (from 20:00 of the day
    // before to 10:00 of the date's day): every interval of the source touching that
    // window, whole, overlaps merged, by start; none when there is none. Reads
    // memory only; any thread.
    std::optional<SleepDataWithDataSource> getSleepData(const SleepDataSource& source, platform::Date date) const;
    // Reads every sleep-analysis sample and rebuilds sleepDatas(): per source its
    // asleep intervals (unspecified, core, deep and REM; not in bed or awake), newest
    // first; then empties the cache of runs of days and has the store rebuild today.
    platform::Promise<void> reloadSleepDatas();
    // Handler of the store's change of today's events: writes today's night derived
    // from pickups (its stored last and first pickup) when both are known. The
    // returned promise is the write's; the notification drops it.
    platform::Promise<void> handleEventsChanged();
    // Handler of the settings' change of the sleep source: observes sleep analysis
    // anew (or stops) for the chosen source. The promise settles once set up.
    platform::Promise<void> handleSleepSourceChanged();
    // Writes the night [start, end] of the day of `day` as this app's one asleep
    // sample of that day's night, when Settings::syncToHealthKitSleepAnalysis() is
    // on. The night's samples are the app's samples that start in the day's search
    // window, 20:00 of the day before to 20:00 of the day, so an earlier estimate of
    // the same night goes even when it no longer overlaps the new one. The same
    // night already written is kept (its duplicates deleted), otherwise the new one
    // is saved and only then are the app's other samples of the night deleted.
    // Other apps' samples and the app's other nights are never touched.
    platform::Promise<void> saveSleepAnalysis(platform::Date start, platform::Date end, platform::Date day);

    // States of mind ----------------------------------------------------------
    // Logs a momentary emotion for the focus (metadata "focus_id"); the new sample is
    // saved first and only then are this app's earlier logs of the focus deleted.
    // Rejected with typeIsNil before iOS 18, std::invalid_argument for a valence
    // outside [-1, 1], the authorisation failures, saveMindfulSessionFailed,
    // deleteSamplesFailed or the store's error.
    platform::Promise<void> saveStateOfMindForFocus(const std::string& focusID, platform::Date date, double valence,
                                                    std::vector<platform::StateOfMind::Label> labels,
                                                    std::vector<platform::StateOfMind::Association> associations);
    // The state-of-mind samples of the focus, of any app the store lets this app see.
    // Asks for no authorisation; rejected with typeIsNil before iOS 18.
    platform::Promise<std::vector<platform::HealthSample>> fetchSavedStateOfMind(const std::string& focusID);
    // As above; the completion runs on the main queue with the first sample (when it
    // is a state of mind) and no error, or with no sample and the error.
    void fetchSavedStateOfMind(
        const std::string& focusID,
        std::function<void(std::optional<platform::HealthSample>, std::exception_ptr)> completion);

private:
    enum class HealthAccess { shareOnly, readOnly, shareAndRead };

    HealthManager();

    // None before iOS 18.
    static std::optional<platform::HealthSampleType> stateOfMindType();

    // The authorisation step: settled once sharing (and reading) was asked for as needed.
    platform::Promise<void> requestAuthorization(const std::optional<platform::HealthSampleType>& type,
                                                 HealthAccess access);
    // Samples of the type that overlap [from, to], newest start first.
    platform::Promise<std::vector<platform::HealthSample>> querySamples(
        const std::optional<platform::HealthSampleType>& type, std::optional<platform::Date> from,
        std::optional<platform::Date> to);
    platform::Promise<std::vector<platform::HealthSample>> querySamples(
        const platform::HealthSampleType& type, const platform::HealthPredicate& predicate,
        std::vector<platform::HealthSortDescriptor> sort);
    // Save and delete with the store's answer: its error, success, or `silent` /
    // deleteSamplesFailed for an answer with neither. Deleting nothing is fulfilled.
    platform::Promise<void> save(platform::HealthSample sample, SaveToHealthKitError::Case silent);
    platform::Promise<void> remove(std::vector<platform::HealthSample> samples);
    // Saves the new sample, then deletes the old ones: a failed save keeps them.
    platform::Promise<void> replace(platform::HealthSample sample, std::vector<platform::HealthSample> old,
                                    SaveToHealthKitError::Case silent);
    // The samples the running app wrote (the only ones it may delete).
    static std::vector<platform::HealthSample> ownSamples(std::vector<platform::HealthSample> samples);
    // Stops the running observer on sleep analysis and, unless this app is the
    // chosen source, starts a new one that reloads sleepDatas() on every change.
    platform::Promise<void> observeSleepAnalysisSamplesIfNeeded();
    void onSleepAnalysisChanged(std::function<void()> completion, std::exception_ptr error);

    std::shared_ptr<platform::DispatchQueue> queue_;
    platform::HealthStore healthStore_;

    mutable std::mutex listsMutex_;
    std::vector<SleepDataSource> sleepSources_;
    std::vector<SleepDataWithDataSource> sleepDatas_;
    std::shared_ptr<platform::HealthObserverQuery> observingQuery_;          // guarded by listsMutex_
    std::vector<std::unique_ptr<platform::ObservationToken>> observations_;  // guarded by listsMutex_
};

}  // namespace dorvane
