#pragma once
// The demo person's watch, paired with the phone application: the watch host
// (`dorvane-watch`, its root at "<root>/Watch", see WatchPairing.hpp) runs on the
// demo's moment. Once per root the watch asks for the phone's data (the demo's
// settings, figures and tags), then a minute's focus runs on it through the focus
// screens (a tag's row, the running session, the finish button, the completion
// screen), ending at the demo's now; the phone stores the session it sends and
// answers with its data again, and the session is looked up in the store. A later
// run finds it there, runs none, and has the watch sync (which also sends a session
// an interrupted run left waiting). At the end the watch draws its screens and
// complications from its store. Main thread; the store started.
#include <iosfwd>
#include <sstream>
#include <string>
#include <vector>

#include "host/WatchPairing.hpp"

namespace dorvane::host {

class DemoWatch {
public:
    DemoWatch();

    // The section "Watch": the focus, or the sync when the store holds a session from
    // the watch already, each with the watch's store after it. Returns 0, or 1 with a
    // message on `err` when the watch could not be paired or run, or its session is
    // not in the phone's store afterwards.
    int pairAndFocus(std::ostream& out, std::ostream& err);

    // The section "Watch screens and complications": the watch host draws every
    // screen (render all) into "<root>/watch-screens" and every complication into
    // "<root>/watch-complications", once each, and their paths are printed.
    int drawPictures(std::ostream& out, std::ostream& err);

private:
    // Runs the watch host on its clock at `now` with its output and the phone's lines
    // gathered, then prints them, indented.
    int runWatch(const std::vector<std::string>& command, platform::Date now, std::ostream& out, std::ostream& err);

    std::ostringstream phoneLines_;
    WatchPairing pairing_;
};

}  // namespace dorvane::host
