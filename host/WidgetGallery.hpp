#pragma once
// `dorvane widgets gallery [--out DIR] [--system VERSION]… [--tree]`: draws everything a
// widget bundle lists, as the system would show it: every widget kind in every
// family it offers, under light, dark, StandBy (home families from iOS 17),
// accented (iOS 18), redacted and lock-screen (vibrant, accessory families)
// rendering, on each system version that changes the picture (14, 16.0, 16.1,
// 17, 18 unless versions are given); every control in its current and preview
// state; every presentation of every Live Activity for each content state it
// declares for previews, light and dark. Files are named
// "<kind>-<family>-<variant>-ios<version>.png" (controls "<kind>-control-…",
// activities "<attributes>-<presentation>-<state>-<scheme>-ios<version>.png");
// "index.html" lists them by kind and "contact-sheet.png" puts them side by side.
// With --tree, each picture's laid-out tree is written beside it ("<stem>.json").
// The gallery names no widget: it draws whatever the bundle lists. Main thread.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/foundation/SystemInfo.hpp"
#include "platform/widgetkit/WidgetBundle.hpp"

namespace dorvane::host {

// The first system that shows widgets: an earlier version has nothing to draw.
inline constexpr platform::OperatingSystemVersion kFirstWidgetSystem{14, 0, 0};

struct GalleryPicture {
    std::string kind;   // the widget or control kind, or the activity's attributes name
    std::string file;   // the file name in the folder
    std::string title;  // family or presentation, variant, system
};

// Draws the gallery into `folder` (made private); the pictures drawn, in order;
// with `trees`, each picture's laid-out tree beside it.
// Throws std::runtime_error when a picture cannot be drawn or written.
std::vector<GalleryPicture> drawGallery(const platform::WidgetBundle& bundle, const std::filesystem::path& folder,
                                        const std::vector<platform::OperatingSystemVersion>& systems,
                                        bool trees = false);

// The command's words after "gallery"; returns the exit status.
int runWidgetGallery(const platform::WidgetBundle& bundle, const std::vector<std::string>& arguments,
                     std::ostream& out, std::ostream& err);

}  // namespace dorvane::host
