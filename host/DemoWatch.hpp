#pragma once
// The demo person's watch, paired with the phone application: the watch host
// (`dorvane-watch`, its root at "<root>/Watch", see WatchPairing.hpp) runs on the
// demo's moment. Once per root a minute's focus runs on it through the focus
// screens (a tag's row, the running session, the finish button, the completion
// screen), ending at the demo's now, and the phone stores the session it sends,
// which is then looked up in the store (a later run finds it there and runs none).
// Then the watch syncs: it gets the phone's settings, figures and tags (the
// session's too) and sends any session still waiting. Later the watch draws its
// screens and complications from its store. Main thread; the store started.
#include <iosfwd>
#include <sstream>

#include "host/WatchPairing.hpp"

namespace dorvane::host {

class DemoWatch {
public:
    DemoWatch();

    // The section "Watch": the focus (unless the store holds a session from the
    // watch already), then the sync and the watch's store after it. Returns 0, or 1 with a message on `err` when the
    // watch could not be paired or run, or its session is not in the phone's store afterwards.
    int pairAndFocus(std::ostream& out, std::ostream& err);
    // The section "Watch screens and complications": the watch host draws every
    // screen (render all) into "<root>/watch-screens" and every complication into
    // "<root>/watch-complications", once each, and their paths are printed.
    int drawPictures(std::ostream& out, std::ostream& err);

private:
    // Runs the watch host on its clock at `now` with its output and the phone's lines
    // gathered, then prints the lines `keep` accepts, indented.
    int runWatch(const std::vector<std::string>& command, platform::Date now, std::ostream& out, std::ostream& err,
                 bool (*keep)(const std::string& line));

    std::ostringstream phoneLines_;
    WatchPairing pairing_;
};

}  // namespace dorvane::host
