#pragma once
// The Control-Center controls of a widget bundle drawn as the system shows them:
// each control's tile (72 x 72 points, at 3x) over Control Centre's dark backdrop,
// for its current value and for the gallery's preview.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/widgetkit/WidgetBundle.hpp"

namespace dorvane::host {

// Draws the controls (those of `kind` only, when given) into `out` as
// "<kind>-control.png" and "<kind>-control-preview.png", printing each path.
// Returns how many controls were drawn; none is an error the caller reports.
int drawControlTiles(const platform::WidgetBundle& bundle, const std::optional<std::string>& kind,
                     const std::filesystem::path& folder, std::ostream& out, std::ostream& err);

}  // namespace dorvane::host
