#pragma once
// The queries the health store runs: samples of a type, the sources of a type's
// samples, and an observer told of every change of a type. A query is made with
// its handler, handed to HealthStore::execute() and may be stopped with
// HealthStore::stop(); handlers run on the store's background thread, never on
// the caller's. A query runs once: executing it again does nothing.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "platform/healthkit/HealthPredicate.hpp"
#include "platform/healthkit/HealthSample.hpp"
#include "platform/healthkit/HealthTypes.hpp"

namespace platform {

class HealthQuery {
public:
    virtual ~HealthQuery() = default;
    HealthQuery(const HealthQuery&) = delete;
    HealthQuery& operator=(const HealthQuery&) = delete;

    const HealthSampleType& sampleType() const { return type_; }
    const HealthPredicate& predicate() const { return predicate_; }
    bool isStopped() const { return stopped_.load(); }

protected:
    HealthQuery(HealthSampleType type, HealthPredicate predicate)
        : type_(std::move(type)), predicate_(std::move(predicate)) {}

private:
    friend class HealthStore;
    HealthSampleType type_;
    HealthPredicate predicate_;
    std::atomic<bool> started_{false};
    std::atomic<bool> stopped_{false};
};

struct HealthSortDescriptor {
    enum class Key { startDate, endDate };
    Key key = Key::startDate;
    bool ascending = true;
};

// Samples of one type matching the predicate, sorted by the descriptors in turn and
// then in the order they were saved, at most `limit` of them (noLimit: all). The
// running app sees every app's samples of a type it is authorised for, else only
// its own. On failure the handler gets no samples and the error.
class HealthSampleQuery : public HealthQuery {
public:
    using ResultsHandler = std::function<void(HealthSampleQuery&, std::vector<HealthSample>, std::exception_ptr)>;
    static constexpr std::size_t noLimit = 0;

    HealthSampleQuery(HealthSampleType type, HealthPredicate predicate, std::size_t limit,
                      std::vector<HealthSortDescriptor> sortDescriptors, ResultsHandler resultsHandler)
        : HealthQuery(std::move(type), std::move(predicate)),
          limit_(limit),
          sortDescriptors_(std::move(sortDescriptors)),
          resultsHandler_(std::move(resultsHandler)) {}

    std::size_t limit() const { return limit_; }
    const std::vector<HealthSortDescriptor>& sortDescriptors() const { return sortDescriptors_; }

private:
    friend class HealthStore;
    std::size_t limit_;
    std::vector<HealthSortDescriptor> sortDescriptors_;
    ResultsHandler resultsHandler_;
};

// The distinct sources of the samples of one type that match the predicate, in the
// order their first sample was saved; the same visibility as a sample query.
class HealthSourceQuery : public HealthQuery {
public:
    using CompletionHandler = std::function<void(HealthSourceQuery&, std::vector<HealthSource>, std::exception_ptr)>;

    HealthSourceQuery(HealthSampleType type, HealthPredicate predicate, CompletionHandler completionHandler)
        : HealthQuery(std::move(type), std::move(predicate)), completionHandler_(std::move(completionHandler)) {}

private:
    friend class HealthStore;
    CompletionHandler completionHandler_;
};

// Told once when executed and then after every committed change of its type by any
// process (changes of this process at once, those of other processes within a
// second of the main run loop's clock), until stopped. The handler's completion
// callback tells the store the update was handled; calling it is optional here.
class HealthObserverQuery : public HealthQuery {
public:
    using UpdateHandler = std::function<void(HealthObserverQuery&, std::function<void()>, std::exception_ptr)>;

    HealthObserverQuery(HealthSampleType type, UpdateHandler updateHandler)
        : HealthQuery(std::move(type), HealthPredicate()), updateHandler_(std::move(updateHandler)) {}

private:
    friend class HealthStore;
    UpdateHandler updateHandler_;
    std::int64_t lastSeenChange_ = -1;  // touched on the store's background thread only
};

}  // namespace platform
