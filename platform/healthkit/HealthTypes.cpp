#include "platform/healthkit/HealthTypes.hpp"

namespace platform {

HealthSampleType HealthSampleType::mindfulSession() {
    return HealthSampleType("HKCategoryTypeIdentifierMindfulSession", Kind::category);
}

HealthSampleType HealthSampleType::sleepAnalysis() {
    return HealthSampleType("HKCategoryTypeIdentifierSleepAnalysis", Kind::category);
}

HealthSampleType HealthSampleType::stateOfMind() {
    return HealthSampleType("HKDataTypeStateOfMind", Kind::stateOfMind);
}

std::optional<HealthSampleType> HealthSampleType::withIdentifier(std::string_view identifier) {
    for (const auto& type : {mindfulSession(), sleepAnalysis(), stateOfMind()}) {
        if (type.identifier() == identifier) return type;
    }
    return std::nullopt;
}

}  // namespace platform
