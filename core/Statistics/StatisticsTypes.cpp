#include "core/Statistics/StatisticsTypes.hpp"

namespace dorvane {

std::optional<platform::DateInterval> StatisticsDataPoint::dateInterval() const {
    if (const auto* interval = std::any_cast<platform::DateInterval>(&data_)) return *interval;
    return std::nullopt;
}

}  // namespace dorvane
