#pragma once
// What both Live Activities share: their views read images and texts of the
// extension's own bundle (the extension's "main bundle"). Any thread.
#include "platform/ui/View.hpp"

namespace dorvane::liveactivity {

// The activity's view with the extension's bundle as the bundle its images are read from.
platform::View inExtensionBundle(const platform::View& view);

}  // namespace dorvane::liveactivity
