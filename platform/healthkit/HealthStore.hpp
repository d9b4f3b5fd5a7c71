#pragma once
// The health store: authorisation per sample type, saving and deleting samples,
// and running queries. The samples live in one SQLite file under the container
// root ("<root>/System/HealthKit/health.sqlite"), shared by every process; a
// store object is a cheap handle on it. Every completion and query handler runs
// on the store's background thread, never on the caller's, in the order the
// calls were made. Thread-safe. A forked child opens its own connection and
// thread; REQUIRES: no other thread is inside a call at fork().
//
// The running app (its source) and the test knobs are process-wide. Authorisation
// is kept in the file per app (bundle identifier) and type: sharingAuthorized
// lets the app write the type and read every app's samples of it; otherwise the
// app cannot write the type and reads only its own samples.
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/healthkit/HealthError.hpp"
#include "platform/healthkit/HealthPredicate.hpp"
#include "platform/healthkit/HealthQuery.hpp"
#include "platform/healthkit/HealthSample.hpp"
#include "platform/healthkit/HealthTypes.hpp"

namespace platform {

// The operations a test can make fail.
enum class HealthOperation { authorizationRequest, save, deleteObjects, query };

// An injected outcome: the store's error, or an answer that reports neither
// success nor an error (a query then gives no samples and no error).
struct HealthFault {
    enum class Kind { error, neitherSuccessNorError };
    Kind kind = Kind::error;
    std::string message = "injected failure";

    static HealthFault error(std::string message = "injected failure") { return {Kind::error, std::move(message)}; }
    static HealthFault neitherSuccessNorError() { return {Kind::neitherSuccessNorError, {}}; }
};

class HealthStore {
public:
    // success, error: exactly one of them is set unless a fault says otherwise.
    using Completion = std::function<void(bool success, std::exception_ptr error)>;
    using DeleteCompletion = std::function<void(bool success, std::size_t deletedCount, std::exception_ptr error)>;

    HealthStore() = default;

    static bool isHealthDataAvailable() { return true; }

    // The running app's sharing status of the type, read from the file at once.
    // An unreadable store reads as notDetermined (and is logged).
    HealthAuthorizationStatus authorizationStatus(const HealthSampleType& type) const;

    // Asks the user for access. The system's sheet asks only about types still
    // notDetermined; the user answers with the response set for the type (none set:
    // the sheet is dismissed and the status stays as it is). Completes with success
    // whatever the user chose; fails with invalidArgument when both sets are empty.
    void requestAuthorization(const std::set<HealthSampleType>& toShare, const std::set<HealthSampleType>& read,
                              Completion completion);

    // Saves the samples, all or none, with the running app as their source. Fails
    // with authorizationNotDetermined or authorizationDenied for a type the app may
    // not write, invalidArgument for a sample saved already.
    void save(HealthSample sample, Completion completion);
    void save(std::vector<HealthSample> samples, Completion completion);

    // Deletes the samples, all or none; samples no longer stored are skipped. Fails
    // with the authorisation errors of save(), or notPermitted for a sample of
    // another app.
    void deleteObject(const HealthSample& sample, Completion completion);
    void deleteObjects(const std::vector<HealthSample>& samples, Completion completion);
    // Deletes the running app's samples of the type that match the predicate.
    void deleteObjects(const HealthSampleType& type, const HealthPredicate& predicate, DeleteCompletion completion);

    // Starts a HealthSampleQuery, HealthSourceQuery or HealthObserverQuery.
    void execute(const std::shared_ptr<HealthQuery>& query);
    // No handler of the query runs after this returns, unless one is running now.
    void stop(const std::shared_ptr<HealthQuery>& query);

    // The running app as a source ("HKSource.default()"): the one set, else
    // {"Dorvane", Bundle::main().identifier()}.
    static HealthSource currentSource();
    static void setCurrentSource(std::optional<HealthSource> source);

    // For tests and the host. The two writes to the file throw
    // HealthError(databaseInaccessible) when the store cannot be written.
    // The running app's status of a type, as if the user had chosen it in Settings.
    static void setAuthorizationStatus(const HealthSampleType& type, HealthAuthorizationStatus status);
    // What the user answers when the sheet next asks about the type; none: dismisses.
    static void setResponseToAuthorizationRequest(const HealthSampleType& type,
                                                  std::optional<HealthAuthorizationStatus> response);
    // How many times this process called requestAuthorization().
    static std::size_t authorizationRequestCount();
    // Every later call of the operation ends with the fault, until cleared (none).
    static void setFault(HealthOperation operation, std::optional<HealthFault> fault);
    // Every stored sample of the type, of any app, in the order saved. Read at once;
    // throws HealthError(databaseInaccessible) when the store cannot be read.
    static std::vector<HealthSample> storedSamples(const HealthSampleType& type);
    static std::filesystem::path path();
    // Forgets the knobs of this process (source, responses, faults, request count).
    static void resetTestState();

private:
    // On the store's background thread: tells each running observer whose type
    // changed since it was last told (every observer when `always`).
    static void notifyObservers();
    static void deliver(const std::shared_ptr<HealthObserverQuery>& query, bool always);
};

}  // namespace platform
