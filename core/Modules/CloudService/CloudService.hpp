#pragma once
// The app's side of the cloud sync: it makes the sync objects of the synced
// record types (Device, Tag, Focus, Pickup, Walk) and the sync engine on the
// private database, decides when the engine pulls and pushes, and publishes the
// account status and the sync state, each with a change notification. It follows
// the settings' sync switch, account changes, the app going to the background
// and back, and the cloud's push notifications.
//
// A run reports success only when its uploads succeeded, and the last sync
// dates are written only then; changes made in the background are all sent on
// return, which lifts the pause whatever the run's checks then say; signing in
// after a start without an account makes the engine ready. While sync is turned
// off nothing is uploaded (the sync objects ask the switch at each send); what is
// pending goes with the push of everything once it is on again.
//
// Static members only. Threads: any thread may call; the engine-ready handler,
// runs and their completions, and the notifications are on the main queue. The
// state is guarded.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/cloudkit/CKContainer.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/PropertyList.hpp"

namespace dorvane {

class SyncEngine;

class CloudService {
public:
    struct SyncState {
        enum class Kind { background, success, failed, idle, syncing };
        Kind kind = Kind::idle;
        platform::Date date;  // background: since; success: when
        std::string reason;   // failed

        static SyncState idle() { return {}; }
        static SyncState syncing() { return {Kind::syncing, {}, {}}; }
        static SyncState success(platform::Date date) { return {Kind::success, date, {}}; }
        static SyncState failed(std::string reason) { return {Kind::failed, {}, std::move(reason)}; }
        static SyncState background(platform::Date startAt) { return {Kind::background, startAt, {}}; }
        // "idle", "syncing", "success(date: 2024-05-01 08:00:00 +0000)", "failed(reason: \"…\")",
        // "background(startAt: …)".
        std::string description() const;
        bool operator==(const SyncState&) const = default;
    };

    // The errors of a run's checks.
    struct SyncError {
        enum class Kind { accountStatusInvalid, syncEngineIsSyncing, syncUnavailable };
        Kind kind;
        platform::CKAccountStatus status = platform::CKAccountStatus::couldNotDetermine;
    };

    struct NotificationName {
        static const std::string& accountStatusDidChange();
        static const std::string& syncStateDidChange();
    };

    // "iCloud.app.dorvane".
    static const std::string& containerIdentifier();

    // Makes the sync objects, the engine and the observers; returns at once. Once
    // per process (later calls do nothing); the store must be configured.
    static void start();

    static platform::CKAccountStatus accountStatus();
    static SyncState syncState();

    // Asks the cloud, stores the answer in accountStatus, then calls back (cloud's thread).
    static void getAccountStatus(std::function<void(platform::CKAccountStatus)> completion);
    // A run that pulls; the completion (main queue) gets true on success.
    static void pullAll(std::function<void(bool)> completion = {});
    // A run that sends every live record and waits for the uploads.
    static void pushAll(std::function<void(bool)> completion = {});
    // A run that pulls and then sends every live record: `dorvane sync`.
    static void sync(std::function<void(bool)> completion = {});
    static void enterBackground();
    static void enterForeground();
    // Posts "cloudKitDataDidChangeRemotely" for a payload of one of the engine's
    // subscriptions. False for a payload that is not the cloud's or has no subscription id.
    static bool handleRemoteNotification(const platform::PlistDictionary& userInfo);

    // Each assignment of the sync state, in order, with the state it assigned (main
    // queue), for as long as the returned listener lives. The notification only says
    // that the state changed; by the time it is delivered the state may have moved on.
    class StateListener {
    public:
        ~StateListener();
        StateListener(const StateListener&) = delete;
        StateListener& operator=(const StateListener&) = delete;

    private:
        friend class CloudService;
        explicit StateListener(std::uint64_t id) : id_(id) {}
        std::uint64_t id_;
    };
    static std::unique_ptr<StateListener> listenToSyncState(std::function<void(const SyncState&)> listener);

    // The engine once it is ready (none before), for the host and tests.
    static std::shared_ptr<SyncEngine> readyEngine();
};

}  // namespace dorvane
