#pragma once
// The local cloud that stands in for the real one: one SQLite file in a folder of
// its own that every device (a process with its own container root) names, so
// that devices of a test or of the host share it. This process's side of it:
// where the file is, who this device is, the thread operations run on, and the
// knobs of tests (account status, injected failures, latency, the log of
// requests). Thread-safe.
//
// The folder is $DORVANE_CLOUD, else "dorvane-cloud" beside the default
// container root. Failures injected for a run of the host come from
// $DORVANE_CLOUD_FAULTS ("networkFailure=0.2,zoneBusy=0.1": an error name and its
// probability per request) with $DORVANE_CLOUD_SEED for the random source.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/cloudkit/CKContainer.hpp"
#include "platform/cloudkit/CKError.hpp"
#include "platform/cloudkit/CKOperation.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/Log.hpp"

namespace platform {

namespace cloudkit {
class CloudStore;
}

class LocalCloud {
public:
    // A request may hold at most this many records and ids, and this many bytes.
    static constexpr std::size_t maxItemsPerRequest = 400;
    static constexpr std::size_t maxRequestBytes = 2 * 1024 * 1024;

    struct FaultRule {
        CKErrorCode code;
        double probability = 1.0;             // per matching request
        std::optional<int> count;             // how many requests it fails at most; none: no limit
        double retryAfterSeconds = 30;        // for serviceUnavailable, requestRateLimited and zoneBusy
        std::optional<CKOperationKind> kind;  // only requests of this kind; none: the kinds the error fits
    };

    // What one request was and how it ended, for tests.
    struct Request {
        CKOperationKind kind;
        CKDatabaseScope scope;
        std::size_t recordsToSave = 0;
        std::size_t recordIDsToDelete = 0;
        std::vector<std::string> recordNames;         // of the records to save, in order
        std::vector<std::string> deletedRecordNames;  // of the ids to delete, in order
        std::optional<CKErrorCode> error;
        Date at;
    };

    static LocalCloud& shared();

    static std::filesystem::path folder();
    // Overrides the folder for this process (tests). An empty path goes back to
    // the environment's.
    static void setFolder(const std::filesystem::path& folder);
    // "<folder>/cloud.sqlite"
    static std::filesystem::path databasePath();
    // This device: its container root.
    static std::string currentDevice();

    // Account of a device (this one by default): status and the user it is signed
    // in as ("_defaultUser" unless set). Devices signed in as the same user share
    // a private database.
    CKAccountStatus accountStatus(const std::optional<std::string>& device = std::nullopt);
    void setAccountStatus(CKAccountStatus status, const std::optional<std::string>& device = std::nullopt);
    void setUser(const std::string& userName, const std::optional<std::string>& device = std::nullopt);

    // The rules of a DORVANE_CLOUD_FAULTS text (names as ckErrorCodeName() writes
    // them); entries that are not name=probability are skipped and described in
    // `problems`. Retryable failures ask for 5 seconds.
    static std::vector<FaultRule> parseFaults(const std::string& text, std::vector<std::string>* problems = nullptr);
    void injectFault(FaultRule rule);
    void clearFaults();
    // Restarts the random source of injected failures.
    void setSeed(std::uint64_t seed);
    // Each request waits this many seconds of clock time (virtual in tests) before it runs.
    void setLatency(double seconds);

    // Each request once its completion blocks have run.
    std::vector<Request> requests() const;
    // Returns once the cloud's thread has finished what it was given before the
    // call. REQUIRES: not called from a completion block.
    void waitForCloudThread();
    void clearRequests();
    // Called once as the process ends: the requests already given finish, later ones are
    // left (long-lived ones resume at the next start), and the cloud's thread stays idle
    // so it never runs while static objects are destroyed. REQUIRES: not called from a
    // completion block.
    void shutDown();

    // Used by CKDatabase and CKContainer.
    void submit(const std::shared_ptr<CKOperation>& operation, const std::string& containerIdentifier,
                CKDatabaseScope scope);
    void runOnCloudThread(std::function<void()> block);
    cloudkit::CloudStore& store();
    std::vector<std::string> longLivedOperationIDs(const std::string& containerIdentifier);
    std::shared_ptr<CKOperation> longLivedOperation(const std::string& containerIdentifier,
                                                    const std::string& operationID);

private:
    LocalCloud();
    void execute(const std::shared_ptr<CKOperation>& operation, const std::string& containerIdentifier,
                 CKDatabaseScope scope);
    std::optional<CKError> drawFault(CKOperationKind kind);
    std::shared_ptr<DispatchQueue> queue();
    std::shared_ptr<DispatchQueue> queueLocked();  // REQUIRES: mutex_ held
    void enqueue(std::function<void()> block);
    void log(Request request);

    mutable std::mutex mutex_;
    std::vector<FaultRule> faults_;
    std::mt19937_64 random_;
    double latency_ = 0;
    std::vector<Request> requests_;
    std::shared_ptr<DispatchQueue> queue_;
    long queuePid_ = 0;
    bool shutDown_ = false;
    bool leftRequestReported_ = false;  // said once, however many come after the end
    std::unique_ptr<cloudkit::CloudStore> store_;
    std::filesystem::path storeFolder_;
    std::vector<std::unique_ptr<cloudkit::CloudStore>> retired_;
    std::map<std::string, std::optional<CKError>> finishedResults_;
    // A long-lived request that cannot be kept fails alike for each request of a run.
    RepeatedErrorLog longLivedErrors_;
    std::set<std::string> inFlight_;  // long-lived requests this process has added and not finished  // of resumed
                                      // requests the cloud already ran
};

}  // namespace platform
