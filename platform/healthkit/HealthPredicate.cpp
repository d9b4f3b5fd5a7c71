/*
 * Builds predicates that each hold one condition and joins predicates by concatenating their
 * condition lists, so a predicate is a flat conjunction of conditions.
 */
#include "platform/healthkit/HealthPredicate.hpp"

namespace platform {

HealthPredicate HealthPredicate::samples(std::optional<Date> start, std::optional<Date> end) {
    return HealthPredicate(TimeBounds{start, end});
}

HealthPredicate HealthPredicate::objects(std::string metadataKey, std::vector<std::string> allowedValues) {
    return HealthPredicate(MetadataValues{std::move(metadataKey), std::move(allowedValues)});
}

HealthPredicate HealthPredicate::objects(std::vector<HealthSource> sources) {
    return HealthPredicate(Sources{std::move(sources)});
}

HealthPredicate HealthPredicate::objects(std::vector<UUID> uuids) {
    return HealthPredicate(Identifiers{std::move(uuids)});
}

// Copies this predicate and appends the other's conditions after its own; a default (match-all)
// side adds nothing, so p && HealthPredicate() has p's conditions.
HealthPredicate HealthPredicate::operator&&(const HealthPredicate& other) const {
    HealthPredicate both = *this;
    both.conditions_.insert(both.conditions_.end(), other.conditions_.begin(), other.conditions_.end());
    return both;
}

}  // namespace platform
