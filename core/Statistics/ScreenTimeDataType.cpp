#include "core/Statistics/ScreenTimeDataType.hpp"

namespace dorvane {

std::optional<ScreenTimeDataType> ScreenTimeDataType::fromRawValue(int rawValue) {
    if (rawValue < screenTime || rawValue > sleepTime) return std::nullopt;
    return ScreenTimeDataType(static_cast<Value>(rawValue));
}

const char* ScreenTimeDataType::identifier() const {
    switch (value_) {
        case screenTime:
            return "screenTime";
        case pickups:
            return "pickups";
        case checkingEvery:
            return "checkingEvery";
        case walkingLife:
            return "walkingLife";
        case indoorLife:
            return "indoorLife";
        case bestBreak:
            return "bestBreak";
        case continuouslyUsage:
            return "continuouslyUsage";
        case lastPickup:
            return "lastPickup";
        case firstPickup:
            return "firstPickup";
        case sleepTime:
            return "sleepTime";
    }
    return "screenTime";
}

}  // namespace dorvane
