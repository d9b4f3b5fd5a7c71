#include "widgets/liveactivity/ActivitySupport.hpp"

#include "widgets/shell/WidgetAssets.hpp"

namespace dorvane::liveactivity {

platform::View inExtensionBundle(const platform::View& view) {
    return view.environment("bundle", [](platform::EnvironmentValues& env) { env.bundle = WidgetAssets::bundle(); });
}

}  // namespace dorvane::liveactivity
