#pragma once
// The vocabulary of the health store: the sample types the system reads and
// writes, the sharing status of a type, the values of category samples and the
// source (the app) that wrote a sample. Plain values, safe to copy between threads.
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A kind of sample, named by the health store's identifier.
class HealthSampleType {
public:
    enum class Kind { category, stateOfMind };

    static HealthSampleType mindfulSession();  // "HKCategoryTypeIdentifierMindfulSession"
    static HealthSampleType sleepAnalysis();   // "HKCategoryTypeIdentifierSleepAnalysis"
    static HealthSampleType stateOfMind();     // "HKDataTypeStateOfMind"
    // One of the three above by its identifier; none for any other text.
    static std::optional<HealthSampleType> withIdentifier(std::string_view identifier);

    const std::string& identifier() const { return identifier_; }
    Kind kind() const { return kind_; }

    bool operator==(const HealthSampleType& other) const { return identifier_ == other.identifier_; }
    auto operator<=>(const HealthSampleType& other) const { return identifier_ <=> other.identifier_; }

private:
    HealthSampleType(std::string identifier, Kind kind) : identifier_(std::move(identifier)), kind_(kind) {}

    std::string identifier_;
    Kind kind_;
};

// Whether the running app may write a type. The raw values are the store's.
enum class HealthAuthorizationStatus { notDetermined = 0, sharingDenied = 1, sharingAuthorized = 2 };

// The one value of a mindful session.
inline constexpr int healthCategoryValueNotApplicable = 0;

// The values of a sleep-analysis sample.
enum class HealthCategoryValueSleepAnalysis {
    inBed = 0,
    asleepUnspecified = 1,
    awake = 2,
    asleepCore = 3,
    asleepDeep = 4,
    asleepREM = 5,
};

// The app that wrote a sample. Two sources are the same app when both fields are equal.
struct HealthSource {
    std::string name;
    std::string bundleIdentifier;

    bool operator==(const HealthSource&) const = default;
};

}  // namespace platform
