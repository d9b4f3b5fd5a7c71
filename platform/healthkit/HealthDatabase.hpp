#pragma once
// Internal to the health store: the samples, the authorisation of each app and a
// change counter per type in one SQLite file (WAL) under the container root, so
// that every process sees the same state. Calls are synchronous and serialised on
// one connection per process; a forked child opens its own. SQLite failures throw
// HealthError(databaseInaccessible). Values reach SQL only as bound parameters.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/healthkit/HealthPredicate.hpp"
#include "platform/healthkit/HealthQuery.hpp"
#include "platform/healthkit/HealthSample.hpp"
#include "platform/healthkit/HealthTypes.hpp"

struct sqlite3;

namespace platform {

class HealthDatabase {
public:
    // "<root>/System/HealthKit/health.sqlite".
    static std::filesystem::path path();
    static HealthDatabase& shared();

    HealthAuthorizationStatus authorization(const std::string& bundleIdentifier, const HealthSampleType& type);
    void setAuthorization(const std::string& bundleIdentifier, const HealthSampleType& type,
                          HealthAuthorizationStatus status);

    // Adds the samples with `source` as their source, all or none. Throws
    // HealthError(invalidArgument) when one of them is stored already.
    void insert(const std::vector<HealthSample>& samples, const HealthSource& source);
    // Removes the stored samples among the identifiers, all or none; identifiers no
    // longer stored are skipped. Throws HealthError(notPermitted) when one of them was
    // written by an app other than `owner`. Returns how many were removed.
    std::size_t remove(const std::vector<UUID>& uuids, const std::string& owner);

    // The samples of the type that match; only those of `onlyBundle` when given.
    std::vector<HealthSample> select(const HealthSampleType& type, const HealthPredicate& predicate,
                                     const std::optional<std::string>& onlyBundle,
                                     const std::vector<HealthSortDescriptor>& sort, std::size_t limit);
    std::vector<HealthSource> sources(const HealthSampleType& type, const HealthPredicate& predicate,
                                      const std::optional<std::string>& onlyBundle);
    // Grows with every committed change of the type; 0 before the first.
    std::int64_t changeCount(const HealthSampleType& type);

private:
    HealthDatabase() = default;
    sqlite3* connection();                               // REQUIRES: mutex_ held
    void bumpChangeCount(const HealthSampleType& type);  // REQUIRES: mutex_ held, inside a transaction

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    long ownerPid_ = 0;
    std::filesystem::path openedPath_;
};

}  // namespace platform
