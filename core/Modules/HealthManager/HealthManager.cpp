#include "core/Modules/HealthManager/HealthManager.hpp"

#include <utility>

#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "shared/SuiteIdentifier.hpp"

namespace dorvane {

using platform::HealthAuthorizationStatus;
using platform::HealthSample;
using platform::HealthSampleType;
using platform::Promise;

const char* HealthManager::SaveToHealthKitError::what() const noexcept {
    switch (value_) {
        case requestAuthorizationFailed:
            return "HealthManager.SaveToHealthKitError.requestAuthorizationFailed";
        case requestAuthorizationDenied:
            return "HealthManager.SaveToHealthKitError.requestAuthorizationDenied";
        case typeIsNil:
            return "HealthManager.SaveToHealthKitError.typeIsNil";
        case focusIsNil:
            return "HealthManager.SaveToHealthKitError.focusIsNil";
        case tagIsNil:
            return "HealthManager.SaveToHealthKitError.tagIsNil";
        case saveMindfulSessionFailed:
            return "HealthManager.SaveToHealthKitError.saveMindfulSessionFailed";
        case sleepTimeIsNil:
            return "HealthManager.SaveToHealthKitError.sleepTimeIsNil";
        case querySleepAnalysisFailed:
            return "HealthManager.SaveToHealthKitError.querySleepAnalysisFailed";
        case saveSleepAnalysisFailed:
            return "HealthManager.SaveToHealthKitError.saveSleepAnalysisFailed";
        case deleteSamplesFailed:
            return "HealthManager.SaveToHealthKitError.deleteSamplesFailed";
    }
    return "HealthManager.SaveToHealthKitError";
}

HealthManager& HealthManager::shared() {
    // Never destroyed: the store's callbacks may still reach it while the process exits.
    static HealthManager* manager = [] {
        auto* made = new HealthManager();
        // As a fresh process: no observer running, nothing observed and no sources or
        // nights loaded from the store of an earlier run.
        platform::ProcessReset::add([made] {
            std::shared_ptr<platform::HealthObserverQuery> query;
            std::vector<std::unique_ptr<platform::ObservationToken>> observations;
            {
                std::lock_guard lock(made->listsMutex_);
                query = std::exchange(made->observingQuery_, nullptr);
                observations.swap(made->observations_);
                made->sleepSources_.clear();
                made->sleepDatas_.clear();
            }
            if (query) made->healthStore_.stop(query);
        });
        return made;
    }();
    return *manager;
}

HealthManager::HealthManager()
    : queue_(platform::DispatchQueue::make(SuiteIdentifier::dotted("HealthManager.queue"),
                                           platform::DispatchQoS::background)) {}

std::optional<HealthSampleType> HealthManager::stateOfMindType() {
    if (!platform::SystemInfo::isAtLeast(18)) return std::nullopt;
    return HealthSampleType::stateOfMind();
}

HealthAuthorizationStatus HealthManager::mindfulSessionAuthorizationStatus() const {
    return healthStore_.authorizationStatus(HealthSampleType::mindfulSession());
}

HealthAuthorizationStatus HealthManager::sleepAnalysisAuthorized() const {
    return healthStore_.authorizationStatus(HealthSampleType::sleepAnalysis());
}

HealthAuthorizationStatus HealthManager::stateOfMindAuthorizationStatus() const {
    auto type = stateOfMindType();
    return type ? healthStore_.authorizationStatus(*type) : HealthAuthorizationStatus::notDetermined;
}

Promise<void> HealthManager::requestMindfulSessionAuthorization() {
    return requestAuthorization(HealthSampleType::mindfulSession(), HealthAccess::shareOnly);
}

Promise<void> HealthManager::requestSleepAnalysisAuthorization() {
    return requestAuthorization(HealthSampleType::sleepAnalysis(), HealthAccess::shareAndRead);
}

Promise<void> HealthManager::requestStateOfMindAuthorization() {
    return requestAuthorization(stateOfMindType(), HealthAccess::shareOnly);
}

void HealthManager::openHealthApp(const std::function<void(const platform::URL&)>& open) const {
    if (auto url = platform::URL::fromString("x-apple-health://")) open(*url);
}

Promise<void> HealthManager::requestAuthorization(const std::optional<HealthSampleType>& type, HealthAccess access) {
    if (!type) return Promise<void>::error(SaveToHealthKitError(SaveToHealthKitError::typeIsNil));
    std::set<HealthSampleType> share;
    std::set<HealthSampleType> read;
    if (access != HealthAccess::readOnly) share.insert(*type);
    if (access != HealthAccess::shareOnly) read.insert(*type);

    switch (healthStore_.authorizationStatus(*type)) {
        case HealthAuthorizationStatus::notDetermined:
        case HealthAuthorizationStatus::sharingDenied:
            break;
        case HealthAuthorizationStatus::sharingAuthorized:
            // Reading cannot be checked in advance, so only a share-only step may skip the request.
            if (access == HealthAccess::shareOnly) return Promise<void>::value();
            break;
        default:
            return Promise<void>::error(SaveToHealthKitError(SaveToHealthKitError::requestAuthorizationFailed));
    }

    auto [promise, resolver] = Promise<void>::pending();
    healthStore_.requestAuthorization(
        share, read, [type = *type, access, resolver](bool success, std::exception_ptr error) {
            if (error) {
                resolver.reject(error);
            } else if (!success) {
                // The store answered neither way: the request cannot be taken as granted.
                resolver.reject(SaveToHealthKitError(SaveToHealthKitError::requestAuthorizationFailed));
            } else if (access == HealthAccess::readOnly || platform::HealthStore().authorizationStatus(type) ==
                                                               HealthAuthorizationStatus::sharingAuthorized) {
                resolver.fulfill();
            } else {
                resolver.reject(SaveToHealthKitError(SaveToHealthKitError::requestAuthorizationFailed));
            }
        });
    return promise;
}

Promise<std::vector<HealthSample>> HealthManager::querySamples(const std::optional<HealthSampleType>& type,
                                                               std::optional<platform::Date> from,
                                                               std::optional<platform::Date> to) {
    if (!type) return Promise<std::vector<HealthSample>>::error(SaveToHealthKitError(SaveToHealthKitError::typeIsNil));
    return querySamples(*type, platform::HealthPredicate::samples(from, to),
                        {{platform::HealthSortDescriptor::Key::startDate, false}});
}

Promise<std::vector<HealthSample>> HealthManager::querySamples(const HealthSampleType& type,
                                                               const platform::HealthPredicate& predicate,
                                                               std::vector<platform::HealthSortDescriptor> sort) {
    auto [promise, resolver] = Promise<std::vector<HealthSample>>::pending();
    healthStore_.execute(std::make_shared<platform::HealthSampleQuery>(
        type, predicate, platform::HealthSampleQuery::noLimit, std::move(sort),
        [resolver](platform::HealthSampleQuery&, std::vector<HealthSample> samples, std::exception_ptr error) {
            if (error) {
                resolver.reject(error);
            } else {
                resolver.fulfill(std::move(samples));
            }
        }));
    return promise;
}

Promise<void> HealthManager::save(HealthSample sample, SaveToHealthKitError::Case silent) {
    auto [promise, resolver] = Promise<void>::pending();
    healthStore_.save(std::move(sample), [resolver, silent](bool success, std::exception_ptr error) {
        if (error) {
            resolver.reject(error);
        } else if (success) {
            resolver.fulfill();
        } else {
            resolver.reject(SaveToHealthKitError(silent));
        }
    });
    return promise;
}

Promise<void> HealthManager::remove(std::vector<HealthSample> samples) {
    if (samples.empty()) return Promise<void>::value();
    auto [promise, resolver] = Promise<void>::pending();
    healthStore_.deleteObjects(samples, [resolver](bool success, std::exception_ptr error) {
        if (error) {
            resolver.reject(error);
        } else if (success) {
            resolver.fulfill();
        } else {
            resolver.reject(SaveToHealthKitError(SaveToHealthKitError::deleteSamplesFailed));
        }
    });
    return promise;
}

Promise<void> HealthManager::replace(HealthSample sample, std::vector<HealthSample> old,
                                     SaveToHealthKitError::Case silent) {
    // In this order, not side by side: a failed save must not lose the sample it replaces.
    return save(std::move(sample), silent).then(queue_, [this, old = std::move(old)] { return remove(old); });
}

std::vector<HealthSample> HealthManager::ownSamples(std::vector<HealthSample> samples) {
    std::string app = platform::HealthStore::currentSource().bundleIdentifier;
    std::erase_if(samples, [&](const HealthSample& sample) { return sample.source().bundleIdentifier != app; });
    return samples;
}

std::vector<SleepDataSource> HealthManager::sleepSources() const {
    std::lock_guard lock(listsMutex_);
    return sleepSources_;
}

std::vector<SleepDataWithDataSource> HealthManager::sleepDatas() const {
    std::lock_guard lock(listsMutex_);
    return sleepDatas_;
}

void HealthManager::setSleepDatas(std::vector<SleepDataWithDataSource> sleepDatas) {
    std::lock_guard lock(listsMutex_);
    sleepDatas_ = std::move(sleepDatas);
}

}  // namespace dorvane
