#pragma once
// `dorvane demo [--now "YYYY-MM-DD HH:MM"]`: plays the phone application on the
// container root. It starts the store, writes four weeks of a person's recorded
// days once per root (host/DemoRecords.hpp; a marker in the application's own
// preferences keeps a second run from adding them again, and a run after one that
// ended midway adds only the records still missing), pairs the person's watch
// (host/DemoWatch.hpp: a focus on it lands in the store once per root), lets the
// store's notifications and the widget bridge compute the statistics and write the
// widget records, and prints today's figures, this week's averages, the goal
// streaks and the paths of the files and pictures (widgets, gallery, the watch's
// screens and complications) it wrote. The days end at the real now, or at --now (local
// time) on a virtual clock. Takes the calling thread as the main thread: run it
// once per process, from main().
#include <iosfwd>
#include <string>
#include <vector>

namespace dorvane::host {

// Runs the command with the words after "demo"; returns the exit status.
int runDemoCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace dorvane::host
