/*
 * Validates and builds new category and state-of-mind samples, each with a fresh identifier and
 * the running app's source taken from HealthStore, and reads text out of a sample's metadata.
 */
#include "platform/healthkit/HealthSample.hpp"

#include <stdexcept>

#include "platform/healthkit/HealthStore.hpp"

namespace platform {

HealthSample::HealthSample(UUID uuid, HealthSampleType type, Date start, Date end,
                           std::optional<PlistDictionary> metadata, HealthSource source,
                           std::optional<int> categoryValue, std::optional<StateOfMind> stateOfMind)
    : uuid_(uuid),
      type_(std::move(type)),
      start_(start),
      end_(end),
      metadata_(std::move(metadata)),
      source_(std::move(source)),
      categoryValue_(categoryValue),
      stateOfMind_(std::move(stateOfMind)) {}

HealthSample HealthSample::category(const HealthSampleType& type, int value, Date start, Date end,
                                    std::optional<PlistDictionary> metadata) {
    if (type.kind() != HealthSampleType::Kind::category) {
        throw std::invalid_argument(type.identifier() + " is not a category type");
    }
    // Equal start and end passes, giving a zero-length sample.
    if (end < start) throw std::invalid_argument("a sample cannot end before it starts");
    // Sleep analysis takes any value from inBed through asleepREM; every other category type takes
    // only the not-applicable value.
    bool valid = type == HealthSampleType::sleepAnalysis()
                     ? value >= static_cast<int>(HealthCategoryValueSleepAnalysis::inBed) &&
                           value <= static_cast<int>(HealthCategoryValueSleepAnalysis::asleepREM)
                     : value == healthCategoryValueNotApplicable;
    if (!valid) throw std::invalid_argument(std::to_string(value) + " is not a value of " + type.identifier());
    // The identifier is made anew on each call, so two calls with equal arguments give samples
    // that compare unequal.
    return HealthSample(UUID::make(), type, start, end, std::move(metadata), HealthStore::currentSource(), value,
                        std::nullopt);
}

HealthSample HealthSample::stateOfMind(Date date, StateOfMind value, std::optional<PlistDictionary> metadata) {
    // Written so that NaN fails too.
    if (!(value.valence >= -1 && value.valence <= 1)) {
        throw std::invalid_argument("a valence lies between -1 and 1");
    }
    // The sample covers a single instant: start and end are both the given date.
    return HealthSample(UUID::make(), HealthSampleType::stateOfMind(), date, date, std::move(metadata),
                        HealthStore::currentSource(), std::nullopt, std::move(value));
}

const std::string* HealthSample::metadataText(const std::string& key) const {
    if (!metadata_) return nullptr;
    auto found = metadata_->find(key);
    // Null when the sample has no metadata or lacks the key; otherwise the stored value's
    // stringValue() decides.
    return found == metadata_->end() ? nullptr : found->second.stringValue();
}

}  // namespace platform
