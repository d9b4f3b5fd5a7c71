#include "core/Modules/CloudService/CloudService.hpp"

#include <algorithm>
#include <any>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "core/Frostel/CloudConformances.hpp"
#include "core/Frostel/Frostel.hpp"
#include "core/Frostel/SyncEngine.hpp"
#include "core/Frostel/SyncObject.hpp"
#include "core/Frostel/SyncWrites.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Logger/Log.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/cloudkit/CKSubscription.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/StringFormat.hpp"
#include "shared/Localization.hpp"

namespace dorvane {

using platform::CKAccountStatus;
using platform::CKError;
using platform::Date;

namespace {

using EngineWaiter = std::function<void(const std::shared_ptr<SyncEngine>&)>;

// The static state of the service, behind one lock.
struct State {
    std::mutex mutex;
    CKAccountStatus accountStatus = CKAccountStatus::couldNotDetermine;
    CloudService::SyncState syncState;
    bool started = false;
    std::shared_ptr<SyncEngine> engine;       // made by start()
    std::shared_ptr<SyncEngine> readyEngine;  // once the engine reported ready
    std::vector<EngineWaiter> engineWaiters;
    std::vector<std::unique_ptr<platform::ObservationToken>> observers;
    std::map<std::uint64_t, std::function<void(const CloudService::SyncState&)>> stateListeners;
    std::uint64_t nextStateListener = 0;
    std::uint64_t generation = 0;  // bumped by a process reset: an older engine's answers are dropped
};

State& state() {
    static State* shared = [] {
        auto* made = new State();  // never released: completions may outlive main()
        // As a fresh process: not started. The engine worked on the store of the
        // root it was started on; it stops watching it, and what it still answers
        // is dropped.
        platform::ProcessReset::add([made] {
            std::shared_ptr<SyncEngine> engine;
            std::vector<std::unique_ptr<platform::ObservationToken>> observers;
            {
                std::lock_guard lock(made->mutex);
                engine = made->readyEngine;
                observers.swap(made->observers);
                made->accountStatus = CKAccountStatus::couldNotDetermine;
                made->syncState = CloudService::SyncState();
                made->started = false;
                made->engine.reset();
                made->readyEngine.reset();
                made->engineWaiters.clear();
                ++made->generation;
            }
            if (engine) engine->stopObservingLocalAndRemoteChanges();
        });
        return made;
    }();
    return *shared;
}

const platform::CKContainer& container() {
    static const platform::CKContainer shared(CloudService::containerIdentifier());
    return shared;
}

void onMain(std::function<void()> block) {
    platform::DispatchQueue::main()->async(std::move(block));
}

// Calls the waiter on the main queue once the engine is ready.
void whenEngineReady(EngineWaiter waiter) {
    std::shared_ptr<SyncEngine> ready;
    {
        std::lock_guard lock(state().mutex);
        if (!state().readyEngine) {
            state().engineWaiters.push_back(std::move(waiter));
            return;
        }
        ready = state().readyEngine;
    }
    onMain([waiter = std::move(waiter), ready] { waiter(ready); });
}

void fulfilEngineReady(const std::shared_ptr<SyncEngine>& engine, std::uint64_t generation) {
    std::vector<EngineWaiter> waiters;
    {
        std::lock_guard lock(state().mutex);
        if (state().readyEngine || state().generation != generation) return;
        state().readyEngine = engine;
        waiters.swap(state().engineWaiters);
    }
    for (auto& waiter : waiters) onMain([waiter = std::move(waiter), engine] { waiter(engine); });
}

const char* statusRaw(CKAccountStatus status) {
    static const char* const raw[] = {"0", "1", "2", "3", "4"};
    int value = static_cast<int>(status);
    return value >= 0 && value <= 4 ? raw[value] : "?";
}

void setAccountStatus(CKAccountStatus status) {
    CKAccountStatus old;
    {
        std::lock_guard lock(state().mutex);
        old = state().accountStatus;
        state().accountStatus = status;
    }
    log().debug(std::string("☁️ Account Status Changed from ") + statusRaw(old) + " to " + statusRaw(status));
    onMain([] {
        platform::NotificationCenter::defaultCenter().post(CloudService::NotificationName::accountStatusDidChange());
    });
}

void tellStateListeners(const CloudService::SyncState& newState) {
    std::vector<std::function<void(const CloudService::SyncState&)>> listeners;
    {
        std::lock_guard lock(state().mutex);
        for (const auto& [id, listener] : state().stateListeners) listeners.push_back(listener);
    }
    for (const auto& listener : listeners) listener(newState);
}

void setSyncState(const CloudService::SyncState& newState) {
    CloudService::SyncState old;
    {
        std::lock_guard lock(state().mutex);
        old = state().syncState;
        state().syncState = newState;
        // Told in the order of the assignments, each with the state it assigned.
        if (!state().stateListeners.empty()) onMain([newState] { tellStateListeners(newState); });
    }
    log().debug("☁️ Sync State Changed from " + old.description() + " to " + newState.description());
    if (newState.kind == CloudService::SyncState::Kind::success) {
        Settings::setCloudKitLastSyncDate(newState.date);
        try {
            Database::setCurrentDeviceLastSyncDate(newState.date);
        } catch (const std::exception& error) {
            log().error(std::string("☁️ Writing the device's last sync date failed: ") + error.what());
        }
        Database::refreshEventsOfToday();
    }
    onMain([] {
        platform::NotificationCenter::defaultCenter().post(CloudService::NotificationName::syncStateDidChange());
    });
}

std::string localizedDescription(const CKError& error) {
    return error.message().empty() ? error.description() : error.message();
}

// The failure as the state shows it.
using Failure = std::variant<CloudService::SyncError, CKError>;

void handleSyncError(const Failure& failure) {
    if (const auto* syncError = std::get_if<CloudService::SyncError>(&failure)) {
        switch (syncError->kind) {
            case CloudService::SyncError::Kind::accountStatusInvalid:
                setSyncState(CloudService::SyncState::failed(localized("iCloud.Fail.AccountStatusInvalid")));
                return;
            case CloudService::SyncError::Kind::syncEngineIsSyncing:
                return;
            case CloudService::SyncError::Kind::syncUnavailable:
                setSyncState(CloudService::SyncState::failed(localized("iCloud.Fail.SyncUnavailable")));
                return;
        }
    }
    const auto& error = std::get<CKError>(failure);
    if (error.isCloudKitError()) {
        setSyncState(CloudService::SyncState::failed(platform::formatChecked(
            localized("iCloud.Fail.ErrorCode"), {localizedDescription(error), std::to_string(error.code())})));
    } else {
        setSyncState(CloudService::SyncState::failed(localizedDescription(error)));
    }
}

std::string failureText(const Failure& failure) {
    if (const auto* syncError = std::get_if<CloudService::SyncError>(&failure)) {
        switch (syncError->kind) {
            case CloudService::SyncError::Kind::accountStatusInvalid:
                return std::string("accountStatusInvalid(status: ") + platform::ckAccountStatusName(syncError->status) +
                       ")";
            case CloudService::SyncError::Kind::syncEngineIsSyncing:
                return "syncEngineIsSyncing";
            case CloudService::SyncError::Kind::syncUnavailable:
                return "syncUnavailable";
        }
    }
    return std::get<CKError>(failure).description();
}

using RunCompletion = std::function<void(const std::optional<CKError>&)>;
using Block = std::function<void(const std::shared_ptr<SyncEngine>&, RunCompletion)>;

// The one sync run of every entry point: checks, the block, the state.
void startSync(Block block, std::function<void(bool)> done) {
    log().debug("☁️ start sync");
    struct Gathering {
        std::mutex mutex;
        std::shared_ptr<SyncEngine> engine;
        std::optional<CKAccountStatus> status;
        bool proceeded = false;
    };
    auto gathering = std::make_shared<Gathering>();
    auto finish = [done](bool success) {
        if (done) onMain([done, success] { done(success); });
    };
    auto fail = [finish](const Failure& failure) {
        log().error("☁️ sync failed: " + failureText(failure));
        handleSyncError(failure);
        finish(false);
    };
    auto proceed = [gathering, block, fail, finish] {
        std::shared_ptr<SyncEngine> engine;
        CKAccountStatus status;
        {
            std::lock_guard lock(gathering->mutex);
            // Both answers are needed, and the run goes on once, whichever came last.
            if (!gathering->engine || !gathering->status || gathering->proceeded) return;
            gathering->proceeded = true;
            engine = gathering->engine;
            status = *gathering->status;
        }
        if (!Settings::syncToCloudKit()) {
            engine->stopObservingLocalAndRemoteChanges();
            fail(CloudService::SyncError{CloudService::SyncError::Kind::syncUnavailable});
            return;
        }
        engine->startObservingLocalAndRemoteChanges();
        if (status != CKAccountStatus::available) {
            fail(CloudService::SyncError{CloudService::SyncError::Kind::accountStatusInvalid, status});
            return;
        }
        setSyncState(CloudService::SyncState::syncing());
        // A write of the sync's own state that fails during the run ends it at once,
        // failed with that write's message: nothing it did not write is counted on,
        // and the run does not wait for what depended on it.
        struct Run {
            std::once_flag called;
            std::mutex mutex;
            std::shared_ptr<void> watch;
        };
        auto run = std::make_shared<Run>();
        const auto mark = SyncWrites::failureCount();
        auto end = [run, fail, finish, mark](const std::optional<CKError>& error) {
            std::call_once(run->called, [&] {
                onMain([error, fail, finish, mark] {
                    if (error) {
                        fail(*error);
                        return;
                    }
                    if (SyncWrites::firstFailureAfter(mark)) {
                        fail(SyncWrites::errorAfter(mark));
                        return;
                    }
                    log().debug("☁️ sync successfully");
                    setSyncState(CloudService::SyncState::success(Date::now()));
                    finish(true);
                });
            });
            std::lock_guard lock(run->mutex);
            run->watch.reset();
        };
        {
            auto watch = SyncWrites::observeFailures([end, mark](const std::string&) { end(SyncWrites::errorAfter(mark)); });
            std::lock_guard lock(run->mutex);
            run->watch = std::move(watch);
        }
        block(engine, end);
    };
    whenEngineReady([gathering, proceed](const std::shared_ptr<SyncEngine>& engine) {
        {
            std::lock_guard lock(gathering->mutex);
            gathering->engine = engine;
        }
        proceed();
    });
    CloudService::getAccountStatus([gathering, proceed](CKAccountStatus status) {
        {
            std::lock_guard lock(gathering->mutex);
            gathering->status = status;
        }
        onMain(proceed);
    });
}

// Pull, then send every live record and wait for the uploads.
void pullThenPushAll(const std::shared_ptr<SyncEngine>& engine, RunCompletion completion) {
    engine->pull([engine, completion](const std::optional<CKError>& error) {
        if (error) {
            completion(error);
            return;
        }
        engine->pushAll(completion);
    });
}

void accountDidChange() {
    container().accountStatus([](CKAccountStatus status, const std::optional<CKError>&) {
        if (status == CKAccountStatus::available && CloudService::accountStatus() != CKAccountStatus::available) {
            onMain([] { startSync(pullThenPushAll, {}); });
        }
    });
}

}  // namespace

std::string CloudService::SyncState::description() const {
    switch (kind) {
        case Kind::background:
            return "background(startAt: " + date.description() + ")";
        case Kind::success:
            return "success(date: " + date.description() + ")";
        case Kind::failed:
            return "failed(reason: \"" + reason + "\")";
        case Kind::idle:
            return "idle";
        case Kind::syncing:
            return "syncing";
    }
    return "idle";
}

const std::string& CloudService::NotificationName::accountStatusDidChange() {
    static const std::string name = "CloudService.NotificationName.accountStatusDidChange";
    return name;
}

const std::string& CloudService::NotificationName::syncStateDidChange() {
    static const std::string name = "CloudService.NotificationName.syncStateDidChange";
    return name;
}

const std::string& CloudService::containerIdentifier() {
    static const std::string identifier = "iCloud.app.dorvane";
    return identifier;
}

void CloudService::start() {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(state().mutex);
        if (state().started) return;
        state().started = true;
        generation = state().generation;
    }
    auto configuration = Database::storeConfiguration();
    std::vector<std::shared_ptr<Syncable>> objects;
    for (const auto& className : syncedRecordClassNames()) {
        // A configuration that lists no classes holds every registered one.
        std::shared_ptr<const platform::ObjectSchema> schema;
        for (const auto& candidate : configuration.objectClasses) {
            if (candidate->className() == className) schema = candidate;
        }
        if (!schema && configuration.objectClasses.empty()) schema = platform::ObjectSchema::registeredClass(className);
        if (!schema) continue;
        // Focus sessions keep syncing while the app is in the background.
        auto object = std::make_shared<SyncObject>(configuration, schema, className != "Focus");
        // Nothing leaves the device while the person has sync turned off.
        object->setUploadsAllowed([] { return Settings::syncToCloudKit(); });
        // The device's last sync date is the sync's own note, written after each
        // success without telling observers: it alone sends nothing.
        if (className == "Device") object->setBookkeepingProperties({"lastSyncDate"});
        objects.push_back(std::move(object));
    }
    auto engine = SyncEngine::make(std::move(objects), platform::CKDatabaseScope::private_, container(),
                                   [generation](const std::shared_ptr<SyncEngine>& ready) {
                                       fulfilEngineReady(ready, generation);
                                   });
    {
        std::lock_guard lock(state().mutex);
        state().engine = engine;
    }
    whenEngineReady([](const std::shared_ptr<SyncEngine>& ready) {
        if (!Settings::syncToCloudKit()) return;
        setSyncState(SyncState::syncing());
        ready->startObservingLocalAndRemoteChanges();
        const auto mark = SyncWrites::failureCount();
        ready->pull([mark](const std::optional<CKError>& error) {
            if (error) {
                handleSyncError(*error);
            } else if (SyncWrites::firstFailureAfter(mark)) {
                // What it fetched was not all written.
                handleSyncError(SyncWrites::errorAfter(mark));
            } else {
                setSyncState(SyncState::success(Date::now()));
            }
        });
    });
    auto& center = platform::NotificationCenter::defaultCenter();
    auto switchObserver = center.addObserver(Settings::NotificationName::syncToCloudKitChanged(), nullptr,
                                             [](const platform::Notification&) { startSync(pullThenPushAll, {}); });
    auto accountObserver = center.addObserver(platform::CKAccountChangedNotification, nullptr,
                                              [](const platform::Notification&) { accountDidChange(); });
    std::lock_guard lock(state().mutex);
    state().observers.push_back(std::move(switchObserver));
    state().observers.push_back(std::move(accountObserver));
}

CKAccountStatus CloudService::accountStatus() {
    std::lock_guard lock(state().mutex);
    return state().accountStatus;
}

CloudService::SyncState CloudService::syncState() {
    std::lock_guard lock(state().mutex);
    return state().syncState;
}

std::shared_ptr<SyncEngine> CloudService::readyEngine() {
    std::lock_guard lock(state().mutex);
    return state().readyEngine;
}

void CloudService::getAccountStatus(std::function<void(CKAccountStatus)> completion) {
    container().accountStatus([completion](CKAccountStatus status, const std::optional<CKError>& error) {
        if (error) log().error("☁️ " + error->description());
        setAccountStatus(status);
        if (completion) completion(status);
    });
}

void CloudService::pullAll(std::function<void(bool)> completion) {
    startSync(
        [](const std::shared_ptr<SyncEngine>& engine, RunCompletion done) {
            log().debug("☁️ pull from cloud");
            engine->pull(done);
        },
        std::move(completion));
}

void CloudService::pushAll(std::function<void(bool)> completion) {
    startSync(
        [](const std::shared_ptr<SyncEngine>& engine, RunCompletion done) {
            log().debug("☁️ push all to cloud");
            // Success only once the uploads succeeded.
            engine->pushAll(done);
        },
        std::move(completion));
}

void CloudService::sync(std::function<void(bool)> completion) {
    startSync(pullThenPushAll, std::move(completion));
}

void CloudService::enterBackground() {
    whenEngineReady([](const std::shared_ptr<SyncEngine>& engine) {
        engine->partiallyPauseSync();
        setSyncState(SyncState::background(Date::now()));
    });
}

void CloudService::enterForeground() {
    Date now = Date::now();
    SyncState current = syncState();
    bool fromBackground = current.kind == SyncState::Kind::background && current.date < now;
    whenEngineReady([fromBackground](const std::shared_ptr<SyncEngine>& engine) {
        // A return always lifts the pause first, whatever replaced the background
        // state and whatever the run's checks then say.
        if (!fromBackground) {
            engine->resumeSync();
            return;
        }
        // Every change held while paused goes now, in one request per type (nothing
        // while sync is turned off: it stays pending); the run reports how it went.
        struct Uploads {
            std::mutex mutex;
            std::optional<std::optional<CKError>> result;
            RunCompletion waiting;
        };
        auto uploads = std::make_shared<Uploads>();
        engine->resumeSync([uploads](const std::optional<CKError>& error) {
            RunCompletion waiting;
            {
                std::lock_guard lock(uploads->mutex);
                uploads->result = error;
                waiting = std::move(uploads->waiting);
            }
            if (waiting) waiting(error);
        });
        startSync(
            [uploads](const std::shared_ptr<SyncEngine>& ready, RunCompletion done) {
                ready->pull([uploads, done](const std::optional<CKError>& error) {
                    if (error) {
                        done(error);
                        return;
                    }
                    std::optional<std::optional<CKError>> result;
                    {
                        std::lock_guard lock(uploads->mutex);
                        result = uploads->result;
                        if (!result) uploads->waiting = done;
                    }
                    if (result) done(*result);
                });
            },
            {});
    });
}

std::unique_ptr<CloudService::StateListener> CloudService::listenToSyncState(
    std::function<void(const SyncState&)> listener) {
    std::lock_guard lock(state().mutex);
    auto id = state().nextStateListener++;
    state().stateListeners.emplace(id, std::move(listener));
    return std::unique_ptr<StateListener>(new StateListener(id));
}

CloudService::StateListener::~StateListener() {
    std::lock_guard lock(state().mutex);
    state().stateListeners.erase(id_);
}

bool CloudService::handleRemoteNotification(const platform::PlistDictionary& userInfo) {
    auto notification = platform::CKNotification::fromRemoteNotificationDictionary(userInfo);
    if (!notification || !notification->subscriptionID()) return false;
    log().debug("☁️ post cloudKitDataDidChangeRemotely notification");
    auto ids = FrostelSubscription::allIDs();
    if (std::find(ids.begin(), ids.end(), *notification->subscriptionID()) != ids.end()) {
        std::map<std::string, std::any> info;
        for (const auto& [key, value] : userInfo) info.emplace(key, value);
        platform::NotificationCenter::defaultCenter().post(
            Notifications(Notifications::cloudKitDataDidChangeRemotely).name(), nullptr, std::move(info));
    }
    return true;
}

}  // namespace dorvane
