#pragma once
// The screen-time page's screens by their place in the navigation, as the watch
// host renders them from its store: "screentime/list" (the list in its titled
// navigation container, before watchOS 10) and "screentime/tab.N" (the tab from
// watchOS 10, turned to its page N, 0…3). Main thread.
#include <filesystem>
#include <string>
#include <vector>

#include "watch/app/WatchPages.hpp"

namespace dorvane {

std::vector<std::string> screenTimeScreenNames();
bool isScreenTimeScreen(const std::string& name);
// Draws the screen in a view host and writes "<name>-<small|large>[-dimmed]-os<9|10>.png"
// under `folder` (the name's folders made as needed). Throws std::invalid_argument
// for an unknown name.
std::filesystem::path renderScreenTimeScreen(const std::string& name, const WatchRenderOptions& options,
                                             const std::filesystem::path& folder);

}  // namespace dorvane
