#pragma once
// The watch's screen-time pages, editors and controls by name, as the watch host
// renders them from its store ("detail.<figure>", "tab.<figure>", "goal.<figure>",
// "control.<name>") and the focus screens from their fixtures ("focus/…", see
// FocusPages.hpp), with the screen sizes and environment they are drawn in.
// Main thread.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/View.hpp"

namespace platform {
class ViewHost;
}

namespace dorvane {

struct WatchRenderOptions {
    bool large = false;   // 45 mm (198×242), else 41 mm (176×215)
    bool dimmed = false;  // the always-on display's reduced luminance
    int system = 10;      // watchOS 9 or 10
    bool tree = false;    // the laid-out tree is written beside the picture too
};

std::vector<std::string> watchPageNames();
// The root of a page for a view host; throws std::invalid_argument for an unknown name.
std::function<platform::View()> watchPage(const std::string& name);
platform::Size watchCanvas(const WatchRenderOptions& options);
// The process's environment with the options' system, luminance and the watch's bundle.
platform::EnvironmentValues watchEnvironment(const WatchRenderOptions& options);
// Draws the page in a view host and writes "<name>-<small|large>[-dimmed]-os<9|10>.png" into `folder`.
std::filesystem::path renderWatchPage(const std::string& name, const WatchRenderOptions& options,
                                      const std::filesystem::path& folder);
// Draws what the host shows and writes it as renderWatchPage names it (a private file),
// with the options' `tree` its laid-out tree beside it (the same name, ".json").
std::filesystem::path writeWatchPicture(platform::ViewHost& host, const std::string& name,
                                        const WatchRenderOptions& options, const std::filesystem::path& folder);

}  // namespace dorvane
