#pragma once
// The geometry of the Dynamic Island per phone model, for laying out content
// around it. Plain values; any thread.
#include "platform/foundation/DeviceModels.hpp"
#include "platform/graphics/Geometry.hpp"

namespace dorvane {

struct DynamicIslandInfo {
    platform::Rect islandFrame;  // points
    double horizontalInset = 0;
    double verticalInset = 0;
    double maxWidth = 0;

    double contentWidth() const { return maxWidth - 2 * horizontalInset; }
    bool operator==(const DynamicIslandInfo&) const = default;
};

// `Device.dynamicIsland`, always given: for the models at positions 36 to 45 of
// the lookup's list the island's x and the maximum width of that model, for
// every other model and an unlisted device x 138 and maximum width 374; always
// y 0, size 124 × 36, insets 20 and 17. A simulator stands for its model.
DynamicIslandInfo dynamicIsland(const platform::DeviceModel& device);

}  // namespace dorvane
