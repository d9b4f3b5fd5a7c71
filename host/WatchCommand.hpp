#pragma once
// `dorvane watch …`: plays the phone application's end of the watch link and runs
// the watch host (`dorvane-watch`) with the watch's container root at
// "<root>/Watch" and the pairing folder "<root>/System/WatchLink". Main thread.
#include <ostream>
#include <string>
#include <vector>

namespace dorvane::host {

int runWatchCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace dorvane::host
