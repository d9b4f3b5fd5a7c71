#include "platform/cloudkit/LocalCloud.hpp"

#include "platform/foundation/NotificationCenter.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/cloudkit/CloudStore.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/ProcessExit.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/RunLoop.hpp"

namespace platform {
namespace {

using json = nlohmann::json;

std::mutex folderMutex;
std::filesystem::path folderOverride;

// The operation kinds a failure can happen to when no kind is named.
bool fits(CKErrorCode code, CKOperationKind kind) {
    switch (code) {
        case CKErrorCode::changeTokenExpired:
            return kind == CKOperationKind::fetchDatabaseChanges || kind == CKOperationKind::fetchRecordZoneChanges;
        case CKErrorCode::zoneNotFound:
        case CKErrorCode::userDeletedZone:
            return kind == CKOperationKind::modifyRecords || kind == CKOperationKind::fetchRecordZoneChanges;
        case CKErrorCode::serverRecordChanged:
        case CKErrorCode::partialFailure:
        case CKErrorCode::limitExceeded:
        case CKErrorCode::quotaExceeded:
            return kind == CKOperationKind::modifyRecords;
        default:
            return true;
    }
}

bool isZoneLevel(CKErrorCode code) {
    return code == CKErrorCode::zoneNotFound || code == CKErrorCode::userDeletedZone ||
           code == CKErrorCode::changeTokenExpired;
}

// Every item of a modify request failing: the first with `code`, the rest as the batch.
void addItemErrors(CKError& error, const CKModifyRecordsOperation& operation, CKErrorCode first) {
    bool isFirst = true;
    auto add = [&](const CKRecordID& id) {
        error.partialErrors.push_back({id, isFirst ? first : CKErrorCode::batchRequestFailed, error.message()});
        isFirst = false;
    };
    for (const auto& record : operation.recordsToSave) add(record.recordID());
    for (const auto& id : operation.recordIDsToDelete) add(id);
}

}  // namespace

LocalCloud& LocalCloud::shared() {
    // Never destroyed: the cloud's thread may still be finishing work at exit.
    static auto* cloud = [] {
        auto* made = new LocalCloud();
        // Requests in hand finish before the process ends, and none start after.
        ProcessExit::atFinish([made] { made->shutDown(); });
        // As a fresh process: the folder from the environment, its failures, no
        // latency, no requests seen.
        ProcessReset::add([made] {
            setFolder({});
            std::vector<FaultRule> faults;
            if (const char* text = std::getenv("DORVANE_CLOUD_FAULTS"); text && *text) faults = parseFaults(text);
            std::lock_guard lock(made->mutex_);
            made->faults_ = std::move(faults);
            made->latency_ = 0;
            made->requests_.clear();
            made->finishedResults_.clear();
            made->inFlight_.clear();
            made->longLivedErrors_.ended();
        });
        return made;
    }();
    return *cloud;
}

LocalCloud::LocalCloud() {
    std::uint64_t seed = std::random_device{}();
    if (const char* text = std::getenv("DORVANE_CLOUD_SEED"); text && *text) {
        char* end = nullptr;
        auto value = std::strtoull(text, &end, 10);
        if (end && *end == '\0') {
            seed = value;
        } else {
            SystemLog::write(LogLevel::warning, std::string("CloudKit: DORVANE_CLOUD_SEED is not a number: ") + text);
        }
    }
    random_.seed(seed);
    if (const char* text = std::getenv("DORVANE_CLOUD_FAULTS"); text && *text) {
        std::vector<std::string> problems;
        faults_ = parseFaults(text, &problems);
        for (const auto& problem : problems) SystemLog::write(LogLevel::warning, "CloudKit: " + problem);
    }
}

std::vector<LocalCloud::FaultRule> LocalCloud::parseFaults(const std::string& text,
                                                           std::vector<std::string>* problems) {
    std::vector<FaultRule> rules;
    std::stringstream list(text);
    std::string entry;
    while (std::getline(list, entry, ',')) {
        if (entry.empty()) continue;
        auto equals = entry.find('=');
        auto code = ckErrorCodeFromName(entry.substr(0, equals));
        double probability = -1;
        if (equals != std::string::npos) {
            char* end = nullptr;
            std::string number = entry.substr(equals + 1);
            probability = std::strtod(number.c_str(), &end);
            if (!end || *end != '\0' || number.empty()) probability = -1;
        }
        if (!code || !(probability >= 0 && probability <= 1)) {
            if (problems) {
                problems->push_back("ignored the failure \"" + entry +
                                    "\" of DORVANE_CLOUD_FAULTS (want errorName=probability from 0 to 1)");
            }
            continue;
        }
        rules.push_back(FaultRule{*code, probability, std::nullopt, 5, std::nullopt});
    }
    return rules;
}

std::filesystem::path LocalCloud::folder() {
    {
        std::lock_guard lock(folderMutex);
        if (!folderOverride.empty()) return folderOverride;
    }
    if (const char* text = std::getenv("DORVANE_CLOUD"); text && *text) return text;
    // Beside the default container root, whatever root this device uses.
    std::filesystem::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        data = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        data = std::filesystem::path(home) / ".local" / "share";
    } else {
        data = std::filesystem::temp_directory_path();
    }
    return data / "dorvane-cloud";
}

void LocalCloud::setFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(folderMutex);
    folderOverride = folder;
}

std::filesystem::path LocalCloud::databasePath() {
    return folder() / "cloud.sqlite";
}

std::string LocalCloud::currentDevice() {
    std::error_code ignored;
    auto root = std::filesystem::weakly_canonical(Container::root(), ignored);
    return (root.empty() ? Container::root() : root).string();
}

cloudkit::CloudStore& LocalCloud::store() {
    std::lock_guard lock(mutex_);
    auto wanted = folder();
    if (!store_ || storeFolder_ != wanted) {
        // The store of an earlier folder stays alive: a request may still use it.
        if (store_) retired_.push_back(std::move(store_));
        store_ = std::make_unique<cloudkit::CloudStore>(wanted);
        storeFolder_ = wanted;
    }
    return *store_;
}

CKAccountStatus LocalCloud::accountStatus(const std::optional<std::string>& device) {
    return store().account(device.value_or(currentDevice())).status;
}

void LocalCloud::setAccountStatus(CKAccountStatus status, const std::optional<std::string>& device) {
    store().setAccountStatus(device.value_or(currentDevice()), status);
    // This process hears of its own device's change (another process of the device asks again).
    if (!device || *device == currentDevice()) NotificationCenter::defaultCenter().post(CKAccountChangedNotification);
}

void LocalCloud::setUser(const std::string& userName, const std::optional<std::string>& device) {
    store().setUser(device.value_or(currentDevice()), userName);
}

void LocalCloud::injectFault(FaultRule rule) {
    std::lock_guard lock(mutex_);
    faults_.push_back(rule);
}

void LocalCloud::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

void LocalCloud::setSeed(std::uint64_t seed) {
    std::lock_guard lock(mutex_);
    random_.seed(seed);
}

void LocalCloud::setLatency(double seconds) {
    std::lock_guard lock(mutex_);
    latency_ = seconds;
}

std::vector<LocalCloud::Request> LocalCloud::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void LocalCloud::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void LocalCloud::log(Request request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
}

std::optional<CKError> LocalCloud::drawFault(CKOperationKind kind) {
    std::lock_guard lock(mutex_);
    for (auto& rule : faults_) {
        if (rule.kind ? *rule.kind != kind : !fits(rule.code, kind)) continue;
        if (rule.count && *rule.count <= 0) continue;
        if (std::uniform_real_distribution<double>(0, 1)(random_) >= rule.probability) continue;
        if (rule.count) --*rule.count;
        CKError error(rule.code, "injected " + ckErrorCodeName(static_cast<int>(rule.code)));
        if (rule.code == CKErrorCode::serviceUnavailable || rule.code == CKErrorCode::requestRateLimited ||
            rule.code == CKErrorCode::zoneBusy) {
            error.withRetryAfter(rule.retryAfterSeconds);
        }
        return error;
    }
    return std::nullopt;
}

std::shared_ptr<DispatchQueue> LocalCloud::queue() {
    std::lock_guard lock(mutex_);
    return queueLocked();
}

std::shared_ptr<DispatchQueue> LocalCloud::queueLocked() {
    long pid = static_cast<long>(getpid());
    if (!queue_ || queuePid_ != pid) {
        // A queue inherited through fork() has no thread in this process; it is left
        // alone (destroying it would wait for that thread) and a new one made.
        if (queue_) new std::shared_ptr<DispatchQueue>(std::move(queue_));
        queue_ = DispatchQueue::make("app.dorvane.cloudkit", DispatchQoS::utility);
        queuePid_ = pid;
    }
    return queue_;
}

void LocalCloud::enqueue(std::function<void()> block) {
    // Checked and queued under one lock, so nothing slips in behind shutDown()'s wait.
    std::lock_guard lock(mutex_);
    if (shutDown_) {
        if (!leftRequestReported_)
            SystemLog::write(LogLevel::info, "CloudKit: the process is ending; a request is left for a later start");
        leftRequestReported_ = true;
        return;
    }
    queueLocked()->async(std::move(block));
}

void LocalCloud::runOnCloudThread(std::function<void()> block) {
    enqueue(std::move(block));
}

void LocalCloud::waitForCloudThread() {
    {
        std::lock_guard lock(mutex_);
        if (shutDown_) return;
    }
    queue()->sync([] {});
}

void LocalCloud::shutDown() {
    std::shared_ptr<DispatchQueue> queue;
    {
        std::lock_guard lock(mutex_);
        if (shutDown_) return;
        shutDown_ = true;
        if (queue_ && queuePid_ == static_cast<long>(getpid())) queue = queue_;
    }
    // What was queued before runs to its end; the thread then waits, touching nothing,
    // while the process's static objects go away.
    if (queue) queue->sync([] {});
    longLivedErrors_.ended();
}

void LocalCloud::submit(const std::shared_ptr<CKOperation>& operation, const std::string& containerIdentifier,
                        CKDatabaseScope scope) {
    if (!operation || operation->added_.exchange(true)) return;
    if (operation->configuration.isLongLived && operation->kind() == CKOperationKind::modifyRecords) {
        const auto& modify = static_cast<const CKModifyRecordsOperation&>(*operation);
        json records = json::array();
        for (const auto& record : modify.recordsToSave) records.push_back(store().encodeRecord(record));
        json ids = json::array();
        for (const auto& id : modify.recordIDsToDelete) {
            ids.push_back({{"n", id.recordName}, {"z", id.zoneID.zoneName}, {"o", id.zoneID.ownerName}});
        }
        cloudkit::LongLivedRequest request;
        request.operationID = operation->operationID();
        request.scope = scope;
        // Moved in, not copied: a push's first request holds every record.
        request.payload = json::object();
        request.payload["records"] = std::move(records);
        request.payload["ids"] = std::move(ids);
        request.payload["policy"] = static_cast<int>(modify.savePolicy);
        request.payload["atomic"] = modify.isAtomic;
        if (!modify.fetchedUpTo.empty()) {
            json fetched = json::array();
            for (const auto& [zone, token] : modify.fetchedUpTo) {
                json entry{{"z", zone.zoneName}, {"o", zone.ownerName}};
                if (token) entry["t"] = token->payload();
                fetched.push_back(std::move(entry));
            }
            request.payload["fetched"] = std::move(fetched);
        }
        {
            std::lock_guard lock(mutex_);
            inFlight_.insert(request.operationID);
        }
        try {
            store().rememberLongLived(currentDevice(), containerIdentifier, request);
        } catch (const CKError& error) {
            longLivedErrors_.error("CloudKit: cannot keep a long-lived request: " + error.description());
        }
    }
    double latency;
    {
        std::lock_guard lock(mutex_);
        latency = latency_;
    }
    auto run = [this, operation, containerIdentifier, scope] { execute(operation, containerIdentifier, scope); };
    if (latency > 0) {
        Timer::scheduledTimer(latency, false,
                              [this, run = std::move(run)](Timer&) mutable { enqueue(std::move(run)); });
    } else {
        enqueue(std::move(run));
    }
}

std::vector<std::string> LocalCloud::longLivedOperationIDs(const std::string& containerIdentifier) {
    auto requests = store().longLived(currentDevice(), containerIdentifier);
    std::vector<std::string> ids;
    std::lock_guard lock(mutex_);
    for (const auto& request : requests) {
        // One this process still runs is not handed out to be run a second time.
        if (!inFlight_.count(request.operationID)) ids.push_back(request.operationID);
    }
    return ids;
}

std::shared_ptr<CKOperation> LocalCloud::longLivedOperation(const std::string& containerIdentifier,
                                                            const std::string& operationID) {
    for (const auto& request : store().longLived(currentDevice(), containerIdentifier)) {
        if (request.operationID != operationID) continue;
        std::vector<CKRecord> records;
        std::vector<CKRecordID> ids;
        std::map<CKRecordZoneID, std::optional<CKServerChangeToken>> fetchedUpTo;
        try {
            for (const auto& item : request.payload.at("records")) {
                if (auto record = store().decodeRecord(item)) records.push_back(*record);
            }
            for (const auto& item : request.payload.at("ids")) {
                ids.push_back(CKRecordID{item.at("n").get<std::string>(),
                                         {item.at("z").get<std::string>(), item.at("o").get<std::string>()}});
            }
            // Requests kept before saves said how far their device had fetched have no such list.
            if (request.payload.contains("fetched")) {
                for (const auto& item : request.payload.at("fetched")) {
                    std::optional<CKServerChangeToken> token;
                    if (item.contains("t")) token = CKServerChangeToken(item.at("t").get<std::string>());
                    fetchedUpTo[{item.at("z").get<std::string>(), item.at("o").get<std::string>()}] = token;
                }
            }
        } catch (const json::exception&) {
            return nullptr;
        }
        auto operation = std::make_shared<CKModifyRecordsOperation>(std::move(records), std::move(ids));
        operation->fetchedUpTo = std::move(fetchedUpTo);
        operation->savePolicy = static_cast<CKModifyRecordsOperation::SavePolicy>(request.payload.value("policy", 0));
        operation->isAtomic = request.payload.value("atomic", true);
        operation->configuration.isLongLived = true;
        operation->operationID_ = request.operationID;
        operation->finished_ = request.finished;
        if (request.finished) {
            std::lock_guard lock(mutex_);
            finishedResults_[request.operationID] = request.result;
        }
        return operation;
    }
    return nullptr;
}

void LocalCloud::execute(const std::shared_ptr<CKOperation>& operation, const std::string& containerIdentifier,
                         CKDatabaseScope scope) {
    const CKOperationKind kind = operation->kind();
    Request entry{kind, scope, 0, 0, {}, {}, std::nullopt, Date::now()};
    std::optional<CKError> error;
    cloudkit::DatabaseRef database{containerIdentifier, scope, "", currentDevice()};
    std::optional<std::optional<CKError>> storedResult;
    {
        std::lock_guard lock(mutex_);
        auto found = finishedResults_.find(operation->operationID());
        if (found != finishedResults_.end()) {
            storedResult = found->second;
            finishedResults_.erase(found);
        }
    }
    try {
        auto account = store().account(database.device);
        database.user = account.user;
        bool writes = kind != CKOperationKind::fetchDatabaseChanges &&
                      kind != CKOperationKind::fetchRecordZoneChanges && kind != CKOperationKind::query &&
                      kind != CKOperationKind::fetchSubscriptions;
        if (operation->isCancelled()) {
            error = CKError(CKErrorCode::operationCancelled, "the operation was cancelled");
        } else if (account.status != CKAccountStatus::available && (scope == CKDatabaseScope::private_ || writes)) {
            error = CKError(CKErrorCode::notAuthenticated, std::string("no iCloud account on this device (") +
                                                               ckAccountStatusName(account.status) + ")");
        } else if (!storedResult) {
            error = drawFault(kind);
        }
    } catch (const CKError& failure) {
        error = failure;
    }
    auto finish = [&] {
        entry.error = error && error->isCloudKitError() ? std::optional(error->ckCode()) : std::nullopt;
        operation->finished_ = true;
    };
    // A request shows in the log once its blocks have run, so that what they
    // started (a retry, a further page) is under way when a test sees it.
    struct LogWhenDone {
        LocalCloud& cloud;
        Request& entry;
        ~LogWhenDone() { cloud.log(entry); }
    } logWhenDone{*this, entry};

    switch (kind) {
        case CKOperationKind::modifyRecords: {
            auto& modify = static_cast<CKModifyRecordsOperation&>(*operation);
            entry.recordsToSave = modify.recordsToSave.size();
            entry.recordIDsToDelete = modify.recordIDsToDelete.size();
            for (const auto& record : modify.recordsToSave) entry.recordNames.push_back(record.recordID().recordName);
            for (const auto& id : modify.recordIDsToDelete) entry.deletedRecordNames.push_back(id.recordName);
            cloudkit::ModifyResult result;
            if (storedResult) {
                result.error = *storedResult;
            } else if (error) {
                if (error->code() == static_cast<int>(CKErrorCode::partialFailure)) {
                    addItemErrors(*error, modify, CKErrorCode::serverRejectedRequest);
                } else if (error->code() == static_cast<int>(CKErrorCode::zoneNotFound) ||
                           error->code() == static_cast<int>(CKErrorCode::userDeletedZone) ||
                           error->code() == static_cast<int>(CKErrorCode::serverRecordChanged)) {
                    addItemErrors(*error, modify, error->ckCode());
                }
                result.error = error;
            } else {
                try {
                    result = store().modifyRecords(database, modify);
                } catch (const CKError& failure) {
                    result.error = failure;
                }
            }
            error = result.error;
            bool longLived = modify.configuration.isLongLived;
            if (longLived) {
                try {
                    store().finishLongLived(modify.operationID(), result.error);
                } catch (const CKError&) {
                }
            }
            finish();
            if (modify.modifyRecordsCompletionBlock)
                modify.modifyRecordsCompletionBlock(result.saved, result.deleted, result.error);
            if (modify.modifyRecordsResultBlock) modify.modifyRecordsResultBlock(result.error);
            if (longLived) {
                try {
                    store().forgetLongLived(modify.operationID());
                } catch (const CKError&) {
                }
                std::lock_guard lock(mutex_);
                inFlight_.erase(modify.operationID());
            }
            return;
        }
        case CKOperationKind::fetchDatabaseChanges: {
            auto& fetch = static_cast<CKFetchDatabaseChangesOperation&>(*operation);
            std::optional<cloudkit::DatabaseChanges> changes;
            if (!error) {
                try {
                    changes = store().databaseChanges(database, fetch.previousServerChangeToken);
                } catch (const CKError& failure) {
                    error = failure;
                }
            }
            finish();
            if (changes) {
                for (const auto& zone : changes->changed) {
                    if (fetch.recordZoneWithIDChangedBlock) fetch.recordZoneWithIDChangedBlock(zone);
                }
                for (const auto& zone : changes->deleted) {
                    if (fetch.recordZoneWithIDWasDeletedBlock) fetch.recordZoneWithIDWasDeletedBlock(zone);
                }
                if (fetch.changeTokenUpdatedBlock) fetch.changeTokenUpdatedBlock(changes->token);
            }
            if (fetch.fetchDatabaseChangesCompletionBlock) {
                fetch.fetchDatabaseChangesCompletionBlock(changes ? std::optional(changes->token) : std::nullopt, false,
                                                          error);
            }
            return;
        }
        case CKOperationKind::fetchRecordZoneChanges: {
            auto& fetch = static_cast<CKFetchRecordZoneChangesOperation&>(*operation);
            std::optional<CKError> zoneFault;
            if (error && error->isCloudKitError() && isZoneLevel(error->ckCode())) {
                zoneFault = error;
                error.reset();
            }
            if (error) {
                finish();
                if (fetch.fetchRecordZoneChangesCompletionBlock) fetch.fetchRecordZoneChangesCompletionBlock(error);
                return;
            }
            std::vector<CKItemError> zoneErrors;
            for (const auto& zone : fetch.recordZoneIDs) {
                auto options = fetch.optionsByRecordZoneID.find(zone);
                std::optional<CKServerChangeToken> token;
                std::size_t limit = 0;
                if (options != fetch.optionsByRecordZoneID.end()) {
                    token = options->second.previousServerChangeToken;
                    limit = options->second.resultsLimit;
                }
                while (true) {
                    cloudkit::ZoneChanges changes;
                    if (zoneFault) {
                        changes.error = zoneFault;
                        zoneFault.reset();
                    } else {
                        try {
                            changes = store().zoneChanges(database, zone, token, limit);
                        } catch (const CKError& failure) {
                            changes.error = failure;
                        }
                    }
                    if (changes.error) {
                        zoneErrors.push_back({CKRecordID{"", zone}, changes.error->ckCode(), changes.error->message()});
                        if (fetch.recordZoneFetchCompletionBlock) {
                            fetch.recordZoneFetchCompletionBlock(zone, std::nullopt, std::nullopt, false,
                                                                 changes.error);
                        }
                        break;
                    }
                    for (const auto& change : changes.changes) {
                        if (const auto* record = std::get_if<CKRecord>(&change.change)) {
                            if (fetch.recordChangedBlock) fetch.recordChangedBlock(*record);
                        } else {
                            const auto& deleted = std::get<std::pair<CKRecordID, std::string>>(change.change);
                            if (fetch.recordWithIDWasDeletedBlock) {
                                fetch.recordWithIDWasDeletedBlock(deleted.first, deleted.second);
                            }
                        }
                    }
                    if (changes.moreComing && fetch.fetchAllChanges) {
                        if (fetch.recordZoneChangeTokensUpdatedBlock) {
                            fetch.recordZoneChangeTokensUpdatedBlock(zone, changes.token, std::nullopt);
                        }
                        token = changes.token;
                        continue;
                    }
                    if (fetch.recordZoneFetchCompletionBlock) {
                        fetch.recordZoneFetchCompletionBlock(zone, changes.token, std::nullopt, changes.moreComing,
                                                             std::nullopt);
                    }
                    break;
                }
            }
            if (!zoneErrors.empty()) {
                error = CKError(CKErrorCode::partialFailure, std::to_string(zoneErrors.size()) + " zones failed");
                error->partialErrors = zoneErrors;
            }
            finish();
            if (fetch.fetchRecordZoneChangesCompletionBlock) fetch.fetchRecordZoneChangesCompletionBlock(error);
            return;
        }
        case CKOperationKind::modifyRecordZones: {
            auto& modify = static_cast<CKModifyRecordZonesOperation&>(*operation);
            if (!error) {
                try {
                    error = store().modifyZones(database, modify.recordZonesToSave, modify.recordZoneIDsToDelete);
                } catch (const CKError& failure) {
                    error = failure;
                }
            }
            finish();
            if (modify.modifyRecordZonesCompletionBlock) {
                modify.modifyRecordZonesCompletionBlock(
                    error ? std::vector<CKRecordZone>{} : modify.recordZonesToSave,
                    error ? std::vector<CKRecordZoneID>{} : modify.recordZoneIDsToDelete, error);
            }
            return;
        }
        case CKOperationKind::modifySubscriptions: {
            auto& modify = static_cast<CKModifySubscriptionsOperation&>(*operation);
            if (!error) {
                try {
                    store().modifySubscriptions(database, modify.subscriptionsToSave, modify.subscriptionIDsToDelete);
                } catch (const CKError& failure) {
                    error = failure;
                }
            }
            finish();
            if (modify.modifySubscriptionsCompletionBlock) {
                modify.modifySubscriptionsCompletionBlock(
                    error ? std::vector<CKSubscription>{} : modify.subscriptionsToSave,
                    error ? std::vector<std::string>{} : modify.subscriptionIDsToDelete, error);
            }
            return;
        }
        case CKOperationKind::fetchSubscriptions: {
            auto& fetch = static_cast<CKFetchSubscriptionsOperation&>(*operation);
            std::map<std::string, CKSubscription> found;
            if (!error) {
                try {
                    for (auto& subscription : store().subscriptions(database)) {
                        if (fetch.subscriptionIDs &&
                            std::find(fetch.subscriptionIDs->begin(), fetch.subscriptionIDs->end(),
                                      subscription.subscriptionID) == fetch.subscriptionIDs->end())
                            continue;
                        found.emplace(subscription.subscriptionID, subscription);
                    }
                    std::vector<CKItemError> missing;
                    for (const auto& id : fetch.subscriptionIDs.value_or(std::vector<std::string>{})) {
                        if (!found.count(id))
                            missing.push_back({CKRecordID{id}, CKErrorCode::unknownItem, "no such subscription"});
                    }
                    if (!missing.empty()) {
                        error = CKError(CKErrorCode::partialFailure,
                                        std::to_string(missing.size()) + " subscriptions not found");
                        error->partialErrors = std::move(missing);
                    }
                } catch (const CKError& failure) {
                    error = failure;
                    found.clear();
                }
            }
            finish();
            if (fetch.fetchSubscriptionCompletionBlock) fetch.fetchSubscriptionCompletionBlock(found, error);
            return;
        }
        case CKOperationKind::query: {
            auto& query = static_cast<CKQueryOperation&>(*operation);
            cloudkit::QueryPage page;
            if (!error) {
                try {
                    page = store().query(database, query.query, query.cursor,
                                         query.resultsLimit ? query.resultsLimit : CKQueryOperation::defaultPageSize);
                } catch (const CKError& failure) {
                    page.error = failure;
                }
                error = page.error;
            }
            finish();
            for (const auto& record : page.records) {
                if (query.recordFetchedBlock) query.recordFetchedBlock(record);
            }
            if (query.queryCompletionBlock) query.queryCompletionBlock(error ? std::nullopt : page.cursor, error);
            return;
        }
    }
}

}  // namespace platform
