#pragma once
// `dorvane widgets render [KIND] [--family F] [--scheme light|dark] [--mode M]
// [--system VERSION] [--standby] [--redacted] [--out DIR] [--tree]`: plays WidgetKit for the host's widget
// bundle: asks each widget's provider for its timeline in the container of the
// current root, draws each entry to PNG (with --tree, the laid-out tree as JSON
// beside it) and prints the entry dates and the reload policy.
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
// The same over another bundle (tests).
int runWidgetsCommand(const platform::WidgetBundle& bundle, const std::vector<std::string>& arguments,
                      std::ostream& out, std::ostream& err);

// A family as the pictures' names spell it: "small", "medium", "large", "extraLarge",
// else the platform's own name.
std::string pictureFamilyName(platform::WidgetFamily family);

}  // namespace dorvane::host
