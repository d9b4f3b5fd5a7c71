/*
 * Wraps each asynchronous HealthStore call in a promise and future. A helper builds a completion
 * that sets the promise, starts the operation on a temporary HealthStore, then blocks in await
 * until the value arrives and returns it. Outcome holds the success flag, the error, the thread
 * the completion ran on and, for deletes by predicate, a count. QueryResult holds the samples and
 * the error. errorCode turns an error into its HealthError code for comparison, and mindful builds
 * the mindful-session samples most tests use.
 */
#pragma once
// Blocking helpers over the health store's callbacks, for tests: each waits (for
// the store's background thread, never for a timer) until the completion ran.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "platform/healthkit/HealthStore.hpp"
#include "support/TestSupport.hpp"

namespace healthtest {

struct Outcome {
    bool success = false;
    std::exception_ptr error;
    std::thread::id thread;  // where the completion ran
    // Only removeMatching sets this; the other helpers leave it at 0.
    std::size_t deletedCount = 0;
};

template <class T>
T await(std::future<T>& future) {
    // Gives up after 20 seconds with an exception, so a completion that never runs fails the test
    // instead of hanging it.
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        throw std::runtime_error("the health store did not answer");
    }
    // get rethrows any exception stored in the promise.
    return future.get();
}

inline platform::HealthStore::Completion into(std::promise<Outcome>& promise) {
    // The promise is captured by reference, so it has to outlive the call; each helper keeps it on
    // its stack until await returns. set_value may succeed only once, so a second call of the same
    // completion throws std::future_error.
    return [&promise](bool success, std::exception_ptr error) {
        promise.set_value({success, error, std::this_thread::get_id(), 0});
    };
}

inline Outcome save(std::vector<platform::HealthSample> samples) {
    std::promise<Outcome> done;
    auto future = done.get_future();
    // A fresh HealthStore handle serves each call, and the samples are moved into it.
    platform::HealthStore().save(std::move(samples), into(done));
    return await(future);
}

inline Outcome remove(const std::vector<platform::HealthSample>& samples) {
    std::promise<Outcome> done;
    auto future = done.get_future();
    platform::HealthStore().deleteObjects(samples, into(done));
    return await(future);
}

inline Outcome removeMatching(const platform::HealthSampleType& type, const platform::HealthPredicate& predicate) {
    std::promise<Outcome> done;
    auto future = done.get_future();
    platform::HealthStore().deleteObjects(type, predicate,
                                          [&done](bool success, std::size_t count, std::exception_ptr error) {
                                              // The completion of a delete by predicate also
                                              // reports how many samples went; that count is
                                              // stored in deletedCount.
                                              done.set_value({success, error, std::this_thread::get_id(), count});
                                          });
    return await(future);
}

inline Outcome requestAuthorization(const std::set<platform::HealthSampleType>& share,
                                    const std::set<platform::HealthSampleType>& read) {
    std::promise<Outcome> done;
    auto future = done.get_future();
    platform::HealthStore().requestAuthorization(share, read, into(done));
    return await(future);
}

struct QueryResult {
    std::vector<platform::HealthSample> samples;
    std::exception_ptr error;
};

// The defaults ask for every sample of the type, unsorted, with no limit.
inline QueryResult query(const platform::HealthSampleType& type, const platform::HealthPredicate& predicate = {},
                         std::vector<platform::HealthSortDescriptor> sort = {},
                         std::size_t limit = platform::HealthSampleQuery::noLimit) {
    std::promise<QueryResult> done;
    auto future = done.get_future();
    // The query is handed over in a shared_ptr, and its result handler sets the promise with the
    // samples and the error.
    platform::HealthStore().execute(std::make_shared<platform::HealthSampleQuery>(
        type, predicate, limit, std::move(sort),
        [&done](platform::HealthSampleQuery&, std::vector<platform::HealthSample> samples, std::exception_ptr error) {
            done.set_value({std::move(samples), error});
        }));
    return await(future);
}

// The code of a HealthError, none for any other error or no error.
inline std::optional<platform::HealthError::Code> errorCode(const std::exception_ptr& error) {
    // A null pointer means there was no error.
    if (!error) return std::nullopt;
    try {
        // Rethrowing is the way the exception's dynamic type gets examined here.
        std::rethrow_exception(error);
    } catch (const platform::HealthError& health) {
        return health.code();
    } catch (...) {
        return std::nullopt;
    }
}

inline platform::HealthSample mindful(platform::Date start, double minutes,
                                      std::optional<platform::PlistDictionary> metadata = std::nullopt) {
    // The end is start plus the minutes in seconds: 25 minutes from t gives t + 1500.
    return platform::HealthSample::category(platform::HealthSampleType::mindfulSession(),
                                            platform::healthCategoryValueNotApplicable, start, start + minutes * 60,
                                            std::move(metadata));
}

}  // namespace healthtest
