#pragma once
// Which samples a query or a delete takes: a conjunction of conditions on time,
// metadata, source and identity. The store turns it into SQL with bound
// parameters only. Plain value.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/healthkit/HealthTypes.hpp"

namespace platform {

class HealthPredicate {
public:
    // The samples that overlap [start, end]: ending at or after start and starting at
    // or before end (touching counts). An absent bound does not limit that side.
    struct TimeBounds {
        std::optional<Date> start;
        std::optional<Date> end;
        bool operator==(const TimeBounds&) const = default;
    };
    // The samples whose metadata holds, under key, a text equal to one of the values.
    struct MetadataValues {
        std::string key;
        std::vector<std::string> allowedValues;
        bool operator==(const MetadataValues&) const = default;
    };
    // The samples written by one of the sources.
    struct Sources {
        std::vector<HealthSource> sources;
        bool operator==(const Sources&) const = default;
    };
    // The samples with one of the identifiers.
    struct Identifiers {
        std::vector<UUID> uuids;
        bool operator==(const Identifiers&) const = default;
    };
    using Condition = std::variant<TimeBounds, MetadataValues, Sources, Identifiers>;

    // Every sample.
    HealthPredicate() = default;

    static HealthPredicate samples(std::optional<Date> start, std::optional<Date> end);
    static HealthPredicate objects(std::string metadataKey, std::vector<std::string> allowedValues);
    static HealthPredicate objects(std::vector<HealthSource> sources);
    static HealthPredicate objects(std::vector<UUID> uuids);

    // Both predicates must hold.
    HealthPredicate operator&&(const HealthPredicate& other) const;

    const std::vector<Condition>& conditions() const { return conditions_; }

    bool operator==(const HealthPredicate&) const = default;

private:
    explicit HealthPredicate(Condition condition) : conditions_{std::move(condition)} {}
    std::vector<Condition> conditions_;
};

}  // namespace platform
