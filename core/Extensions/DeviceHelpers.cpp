#include "core/Extensions/DeviceHelpers.hpp"

#include <array>

namespace dorvane {

DynamicIslandInfo dynamicIsland(const platform::DeviceModel& device) {
    struct Geometry {
        double x;
        double maxWidth;
    };
    // Positions 36 to 45: the phones with an island, smaller and larger in turn.
    static constexpr std::size_t first = 36;
    static constexpr std::array<Geometry, 10> islands = {{
        {123, 371},
        {142, 408},
        {123, 371},
        {142, 408},
        {123, 371},
        {142, 408},
        {133, 371},
        {152, 408},
        {138, 374},
        {157, 412},
    }};
    Geometry geometry{138, 374};
    if (auto position = device.position(); position && *position >= first && *position < first + islands.size())
        geometry = islands[*position - first];
    return {platform::Rect(geometry.x, 0, 124, 36), 20, 17, geometry.maxWidth};
}

}  // namespace dorvane
