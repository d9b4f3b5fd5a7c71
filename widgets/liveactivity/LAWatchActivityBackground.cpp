#include "widgets/liveactivity/LAWatchActivityBackground.hpp"

#include "core/Extensions/Colors.hpp"
#include "platform/ui/Builder.hpp"

namespace dorvane {

platform::View LAWatchActivityBackground::view() const {
    const char* first = focusType.asPomodoro() ? "#643131" : focusType.asCountdown() ? "#46315B" : "#1F447C";
    const char* second = focusType.isAddTime() ? "#111D2E" : "#1B1B1B";
    return platform::ui::Gradient(platform::LinearGradient::evenly(
        {colorFromHex(first), colorFromHex(second)}, platform::UnitPoint{0, -0.5}, platform::UnitPoint{0.75, 1.0}));
}

}  // namespace dorvane
