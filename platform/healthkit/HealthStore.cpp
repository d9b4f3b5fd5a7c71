#include "platform/healthkit/HealthStore.hpp"

#include <unistd.h>

#include <map>
#include <mutex>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/healthkit/HealthDatabase.hpp"

namespace platform {
namespace {

// How often, in seconds of the main run loop's clock, running observers look for
// changes that other processes committed.
constexpr double observerPollInterval = 1.0;

// The process-wide state behind every store handle.
struct Engine {
    std::mutex mutex;
    std::optional<HealthSource> source;
    std::map<std::string, HealthAuthorizationStatus> responses;  // by type identifier
    std::size_t requestCount = 0;
    std::map<HealthOperation, HealthFault> faults;
    std::shared_ptr<DispatchQueue> queue;
    long queueOwner = 0;
    std::vector<std::shared_ptr<HealthObserverQuery>> observers;
    std::shared_ptr<Timer> pollTimer;
};

Engine& engine() {
    // Never destroyed: background threads may still reach it while the process exits.
    static auto* state = new Engine();
    return *state;
}

// The store's background thread. A forked child gets a thread of its own.
std::shared_ptr<DispatchQueue> callbackQueue() {
    Engine& state = engine();
    std::lock_guard lock(state.mutex);
    long pid = static_cast<long>(getpid());
    if (!state.queue || state.queueOwner != pid) {
        // A queue inherited through fork() has no thread in this process; destroying it
        // would wait for that thread, so it is kept and never used again.
        if (state.queue) new std::shared_ptr<DispatchQueue>(std::move(state.queue));
        state.queue = DispatchQueue::make("platform.healthkit.store", DispatchQoS::background);
        state.queueOwner = pid;
    }
    return state.queue;
}

std::optional<HealthFault> faultFor(HealthOperation operation) {
    Engine& state = engine();
    std::lock_guard lock(state.mutex);
    auto found = state.faults.find(operation);
    if (found == state.faults.end()) return std::nullopt;
    return found->second;
}

std::exception_ptr injectedError(const HealthFault& fault) {
    return fault.kind == HealthFault::Kind::error
               ? std::make_exception_ptr(HealthError(HealthError::Code::injected, fault.message))
               : nullptr;
}

// Null when the app may write the type.
std::exception_ptr writeError(const HealthSampleType& type, const std::string& bundle) {
    switch (HealthDatabase::shared().authorization(bundle, type)) {
        case HealthAuthorizationStatus::sharingAuthorized:
            return nullptr;
        case HealthAuthorizationStatus::sharingDenied:
            return std::make_exception_ptr(
                HealthError(HealthError::Code::authorizationDenied, "sharing " + type.identifier() + " is denied"));
        case HealthAuthorizationStatus::notDetermined:
            break;
    }
    return std::make_exception_ptr(HealthError(HealthError::Code::authorizationNotDetermined,
                                               "sharing " + type.identifier() + " is not determined"));
}

// Only the app's own samples unless it is authorised for the type.
std::optional<std::string> readRestriction(const HealthSampleType& type, const std::string& bundle) {
    if (HealthDatabase::shared().authorization(bundle, type) == HealthAuthorizationStatus::sharingAuthorized) {
        return std::nullopt;
    }
    return bundle;
}

}  // namespace

void HealthStore::deliver(const std::shared_ptr<HealthObserverQuery>& query, bool always) {
    if (query->isStopped()) return;
    try {
        std::int64_t count = HealthDatabase::shared().changeCount(query->sampleType());
        if (!always && count == query->lastSeenChange_) return;
        query->lastSeenChange_ = count;
    } catch (...) {
        query->updateHandler_(
            *query, [] {}, std::current_exception());
        return;
    }
    // The stand-in has no background delivery to be told about, so the callback has nothing to do.
    query->updateHandler_(
        *query, [] {}, nullptr);
}

void HealthStore::notifyObservers() {
    std::vector<std::shared_ptr<HealthObserverQuery>> observers;
    {
        Engine& state = engine();
        std::lock_guard lock(state.mutex);
        observers = state.observers;
    }
    for (const auto& query : observers) deliver(query, false);
}

HealthSource HealthStore::currentSource() {
    Engine& state = engine();
    std::lock_guard lock(state.mutex);
    if (state.source) return *state.source;
    return {"Dorvane", Bundle::main().identifier()};
}

void HealthStore::setCurrentSource(std::optional<HealthSource> source) {
    Engine& state = engine();
    std::lock_guard lock(state.mutex);
    state.source = std::move(source);
}

HealthAuthorizationStatus HealthStore::authorizationStatus(const HealthSampleType& type) const {
    try {
        return HealthDatabase::shared().authorization(currentSource().bundleIdentifier, type);
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::error, std::string("HealthKit: cannot read the authorisation: ") + error.what());
        return HealthAuthorizationStatus::notDetermined;
    }
}

void HealthStore::requestAuthorization(const std::set<HealthSampleType>& toShare,
                                       const std::set<HealthSampleType>& read, Completion completion) {
    std::map<std::string, HealthAuthorizationStatus> responses;
    {
        Engine& state = engine();
        std::lock_guard lock(state.mutex);
        ++state.requestCount;
        responses = state.responses;
    }
    std::set<HealthSampleType> asked = toShare;
    asked.insert(read.begin(), read.end());
    std::string bundle = currentSource().bundleIdentifier;
    callbackQueue()->async([asked, bundle, responses, completion = std::move(completion)] {
        if (auto fault = faultFor(HealthOperation::authorizationRequest)) {
            completion(false, injectedError(*fault));
            return;
        }
        if (asked.empty()) {
            completion(false, std::make_exception_ptr(HealthError(HealthError::Code::invalidArgument,
                                                                  "an authorisation request names no type")));
            return;
        }
        try {
            auto& database = HealthDatabase::shared();
            for (const auto& type : asked) {
                auto response = responses.find(type.identifier());
                if (response == responses.end()) continue;
                if (database.authorization(bundle, type) == HealthAuthorizationStatus::notDetermined) {
                    database.setAuthorization(bundle, type, response->second);
                }
            }
        } catch (...) {
            completion(false, std::current_exception());
            return;
        }
        completion(true, nullptr);
    });
}

void HealthStore::save(HealthSample sample, Completion completion) {
    save(std::vector<HealthSample>{std::move(sample)}, std::move(completion));
}

void HealthStore::save(std::vector<HealthSample> samples, Completion completion) {
    HealthSource source = currentSource();
    callbackQueue()->async([samples = std::move(samples), source, completion = std::move(completion)] {
        if (auto fault = faultFor(HealthOperation::save)) {
            completion(false, injectedError(*fault));
            return;
        }
        try {
            for (const auto& sample : samples) {
                if (auto denied = writeError(sample.sampleType(), source.bundleIdentifier)) {
                    completion(false, denied);
                    return;
                }
            }
            HealthDatabase::shared().insert(samples, source);
        } catch (...) {
            completion(false, std::current_exception());
            return;
        }
        completion(true, nullptr);
        notifyObservers();
    });
}

void HealthStore::deleteObject(const HealthSample& sample, Completion completion) {
    deleteObjects(std::vector<HealthSample>{sample}, std::move(completion));
}

void HealthStore::deleteObjects(const std::vector<HealthSample>& samples, Completion completion) {
    std::vector<UUID> uuids;
    std::set<HealthSampleType> types;
    for (const auto& sample : samples) {
        uuids.push_back(sample.uuid());
        types.insert(sample.sampleType());
    }
    std::string bundle = currentSource().bundleIdentifier;
    callbackQueue()->async([uuids, types, bundle, completion = std::move(completion)] {
        if (auto fault = faultFor(HealthOperation::deleteObjects)) {
            completion(false, injectedError(*fault));
            return;
        }
        try {
            for (const auto& type : types) {
                if (auto denied = writeError(type, bundle)) {
                    completion(false, denied);
                    return;
                }
            }
            HealthDatabase::shared().remove(uuids, bundle);
        } catch (...) {
            completion(false, std::current_exception());
            return;
        }
        completion(true, nullptr);
        notifyObservers();
    });
}

void HealthStore::deleteObjects(const HealthSampleType& type, const HealthPredicate& predicate,
                                DeleteCompletion completion) {
    std::string bundle = currentSource().bundleIdentifier;
    callbackQueue()->async([type, predicate, bundle, completion = std::move(completion)] {
        if (auto fault = faultFor(HealthOperation::deleteObjects)) {
            completion(false, 0, injectedError(*fault));
            return;
        }
        std::size_t removed = 0;
        try {
            if (auto denied = writeError(type, bundle)) {
                completion(false, 0, denied);
                return;
            }
            auto& database = HealthDatabase::shared();
            std::vector<UUID> uuids;
            for (const auto& sample : database.select(type, predicate, bundle, {}, HealthSampleQuery::noLimit)) {
                uuids.push_back(sample.uuid());
            }
            removed = database.remove(uuids, bundle);
        } catch (...) {
            completion(false, 0, std::current_exception());
            return;
        }
        completion(true, removed, nullptr);
        notifyObservers();
    });
}

void HealthStore::execute(const std::shared_ptr<HealthQuery>& query) {
    if (!query || query->started_.exchange(true)) return;
    std::string bundle = currentSource().bundleIdentifier;

    if (auto samples = std::dynamic_pointer_cast<HealthSampleQuery>(query)) {
        callbackQueue()->async([samples, bundle] {
            if (samples->isStopped()) return;
            std::vector<HealthSample> results;
            std::exception_ptr error;
            if (auto fault = faultFor(HealthOperation::query)) {
                error = injectedError(*fault);
            } else {
                try {
                    auto& database = HealthDatabase::shared();
                    results = database.select(samples->sampleType(), samples->predicate(),
                                              readRestriction(samples->sampleType(), bundle),
                                              samples->sortDescriptors(), samples->limit());
                } catch (...) {
                    error = std::current_exception();
                }
            }
            if (!samples->isStopped()) samples->resultsHandler_(*samples, std::move(results), error);
        });
    } else if (auto sources = std::dynamic_pointer_cast<HealthSourceQuery>(query)) {
        callbackQueue()->async([sources, bundle] {
            if (sources->isStopped()) return;
            std::vector<HealthSource> results;
            std::exception_ptr error;
            if (auto fault = faultFor(HealthOperation::query)) {
                error = injectedError(*fault);
            } else {
                try {
                    results = HealthDatabase::shared().sources(sources->sampleType(), sources->predicate(),
                                                               readRestriction(sources->sampleType(), bundle));
                } catch (...) {
                    error = std::current_exception();
                }
            }
            if (!sources->isStopped()) sources->completionHandler_(*sources, std::move(results), error);
        });
    } else if (auto observer = std::dynamic_pointer_cast<HealthObserverQuery>(query)) {
        Engine& state = engine();
        bool needsTimer;
        {
            std::lock_guard lock(state.mutex);
            state.observers.push_back(observer);
            needsTimer = !state.pollTimer;
        }
        // Made outside the engine's lock, which the timer's block takes on the main thread.
        if (needsTimer) {
            auto timer = Timer::scheduledTimer(observerPollInterval, true,
                                               [](Timer&) { callbackQueue()->async([] { notifyObservers(); }); });
            {
                std::lock_guard lock(state.mutex);
                if (!state.pollTimer && !state.observers.empty()) state.pollTimer = timer;
                if (state.pollTimer == timer) timer.reset();
            }
            if (timer) timer->invalidate();  // another call was first
        }
        callbackQueue()->async([observer] { deliver(observer, true); });
    }
}

void HealthStore::stop(const std::shared_ptr<HealthQuery>& query) {
    if (!query) return;
    query->stopped_.store(true);
    std::shared_ptr<Timer> idleTimer;
    {
        Engine& state = engine();
        std::lock_guard lock(state.mutex);
        std::erase_if(state.observers, [&](const auto& observer) { return observer == query; });
        if (state.observers.empty()) idleTimer = std::move(state.pollTimer);
    }
    if (idleTimer) idleTimer->invalidate();
}

void HealthStore::setAuthorizationStatus(const HealthSampleType& type, HealthAuthorizationStatus status) {
    HealthDatabase::shared().setAuthorization(currentSource().bundleIdentifier, type, status);
}

void HealthStore::setResponseToAuthorizationRequest(const HealthSampleType& type,
                                                    std::optional<HealthAuthorizationStatus> response) {
    Engine& state = engine();
    std::lock_guard lock(state.mutex);
    if (response) {
        state.responses[type.identifier()] = *response;
    } else {
        state.responses.erase(type.identifier());
    }
}

std::size_t HealthStore::authorizationRequestCount() {
    Engine& state = engine();
    std::lock_guard lock(state.mutex);
    return state.requestCount;
}

void HealthStore::setFault(HealthOperation operation, std::optional<HealthFault> fault) {
    Engine& state = engine();
    std::lock_guard lock(state.mutex);
    if (fault) {
        state.faults[operation] = std::move(*fault);
    } else {
        state.faults.erase(operation);
    }
}

std::vector<HealthSample> HealthStore::storedSamples(const HealthSampleType& type) {
    return HealthDatabase::shared().select(type, HealthPredicate(), std::nullopt, {}, HealthSampleQuery::noLimit);
}

std::filesystem::path HealthStore::path() {
    return HealthDatabase::path();
}

void HealthStore::resetTestState() {
    Engine& state = engine();
    std::lock_guard lock(state.mutex);
    state.source.reset();
    state.responses.clear();
    state.requestCount = 0;
    state.faults.clear();
}

}  // namespace platform
