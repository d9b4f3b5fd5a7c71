#pragma once
// `dorvane widgets render [KIND] [--family F] [--scheme light|dark] [--mode M]
// [--system VERSION] [--standby] [--redacted] [--config NAME=VALUE]... [--out DIR] [--tree]`: plays
// WidgetKit for the widget extension's bundle: asks each widget's provider for its
// timeline in the container of the current root, with the configuration --config
// sets for the one widget named (else a fresh one), draws each entry to PNG (with
// --tree, the laid-out tree as JSON beside it) and prints the entry dates and the
// reload policy. The host's own sample widget is drawn only when named.
// `dorvane widgets gallery [--out DIR]`: the gallery of everything the bundle
// lists (WidgetGallery.hpp).
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/ui/WidgetFamily.hpp"
#include "platform/widgetkit/WidgetBundle.hpp"

namespace dorvane::host {

// Runs the command with the words after "widgets"; returns the exit status.
int runWidgetsCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The same over another bundle (tests); the widgets `drawnWhenNamed` are drawn
// only when KIND names them, never with the whole bundle.
int runWidgetsCommand(const platform::WidgetBundle& bundle, const std::vector<std::string>& arguments,
                      std::ostream& out, std::ostream& err,
                      const std::vector<platform::WidgetConfiguration>& drawnWhenNamed = {});

// A family as the pictures' names spell it: "small", "medium", "large", "extraLarge",
// else the platform's own name.
std::string pictureFamilyName(platform::WidgetFamily family);

}  // namespace dorvane::host
