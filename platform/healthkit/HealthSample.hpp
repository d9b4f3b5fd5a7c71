#pragma once
// One sample of the health store: a type, a time span, optional metadata, the
// source (the app) that wrote it, and the type's value: a category value or a
// state of mind. A new sample carries the running app's source, and saving stamps
// the source of the app that saves it. Plain value, safe to copy between threads.
#include <optional>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/PropertyList.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/healthkit/HealthTypes.hpp"
#include "platform/healthkit/StateOfMind.hpp"

namespace platform {

class HealthSample {
public:
    // A category sample. Throws std::invalid_argument when the type is not a
    // category type, end is before start, or the value is not one of the type's
    // (mindful session: 0; sleep analysis: 0 … 5).
    static HealthSample category(const HealthSampleType& type, int value, Date start, Date end,
                                 std::optional<PlistDictionary> metadata = std::nullopt);
    // A state of mind at one moment. Throws std::invalid_argument when the valence
    // lies outside [-1, 1].
    static HealthSample stateOfMind(Date date, StateOfMind value,
                                    std::optional<PlistDictionary> metadata = std::nullopt);

    const UUID& uuid() const { return uuid_; }
    const HealthSampleType& sampleType() const { return type_; }
    Date startDate() const { return start_; }
    Date endDate() const { return end_; }
    const std::optional<PlistDictionary>& metadata() const { return metadata_; }
    const HealthSource& source() const { return source_; }
    // Category samples only.
    std::optional<int> categoryValue() const { return categoryValue_; }
    // State-of-mind samples only.
    const std::optional<StateOfMind>& stateOfMindValue() const { return stateOfMind_; }

    // The text stored under a metadata key; none when absent or not text.
    const std::string* metadataText(const std::string& key) const;

    bool operator==(const HealthSample&) const = default;

private:
    friend class HealthDatabase;  // rebuilds stored samples
    HealthSample(UUID uuid, HealthSampleType type, Date start, Date end, std::optional<PlistDictionary> metadata,
                 HealthSource source, std::optional<int> categoryValue, std::optional<StateOfMind> stateOfMind);

    UUID uuid_;
    HealthSampleType type_;
    Date start_;
    Date end_;
    std::optional<PlistDictionary> metadata_;
    HealthSource source_;
    std::optional<int> categoryValue_;
    std::optional<StateOfMind> stateOfMind_;
};

}  // namespace platform
