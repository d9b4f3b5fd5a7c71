/*
 * Builds a gradient with stops at i/(n−1): three colours land at 0, 0.5 and 1, and a single colour
 * sits at 0, avoiding a division by zero.
 */
#include "platform/ui/Paint.hpp"

namespace platform {

LinearGradient LinearGradient::evenly(const std::vector<DynamicColor>& colors, UnitPoint start, UnitPoint end) {
    LinearGradient gradient;
    gradient.startPoint = start;
    gradient.endPoint = end;
    for (std::size_t i = 0; i < colors.size(); ++i)
        gradient.stops.push_back(
            {colors[i], colors.size() > 1 ? static_cast<double>(i) / static_cast<double>(colors.size() - 1) : 0.0});
    return gradient;
}

}  // namespace platform
