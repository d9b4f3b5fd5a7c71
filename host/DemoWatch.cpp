#include "host/DemoWatch.hpp"

#include <ostream>
#include <string>
#include <vector>

#include "core/Extensions/DurationFormatting.hpp"
#include "core/Modules/Database/Database.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "platform/objectstore/ObjectStore.hpp"

namespace dorvane::host {

using platform::Date;

namespace {

// The focus the person runs on the watch: a minute, longer than the 30 s a session
// must last to be kept.
constexpr double focusSeconds = 60;

// The sessions the store holds from a watch (those carry the watch's name).
std::vector<Focus> watchSessions() {
    std::vector<Focus> sessions;
    auto store = platform::ObjectStore::open();
    for (const Focus& focus : store->objects<Focus>().filter("isDeleted != true").records<Focus>())
        if (focus.watchName && !focus.watchName->empty()) sessions.push_back(focus);
    return sessions;
}

std::string describe(const Focus& focus) {
    platform::DateFormatter formatter;
    auto at = [&](const std::optional<Date>& date) {
        return date ? formatter.string(*date, "yyyy-MM-dd HH:mm:ss") : std::string("-");
    };
    return platform::printable(focus.id.value_or("-")) + ": tag " + platform::printable(focus.tagId.value_or("-")) +
           ", " + getTimeIntervalString(focus.progress, false, false, std::string("0m")) + " from " + at(focus.start) +
           " to " + at(focus.end) + " on \"" + platform::printable(*focus.watchName) + "\"";
}

}  // namespace

DemoWatch::DemoWatch() : pairing_(phoneLines_) {}

int DemoWatch::runWatch(const std::vector<std::string>& command, Date now, std::ostream& out, std::ostream& err) {
    phoneLines_.str("");
    phoneLines_.clear();
    std::ostringstream watchLines;
    const int status = pairing_.run(command, err, &watchLines, now);
    // The watch's lines, then the phone's (the watch's come in blocks, the phone's as they happen).
    for (const auto* lines : {&watchLines, &phoneLines_}) {
        std::istringstream text(lines->str());
        for (std::string line; std::getline(text, line);) out << "  " << line << "\n";
    }
    if (status != 0)
        err << "dorvane demo: the watch host's " << command.front() << " ended with status " << status << "\n";
    return status == 0 ? 0 : 1;
}

int DemoWatch::pairAndFocus(std::ostream& out, std::ostream& err) {
    const auto root = platform::Container::root();
    out << "\nWatch (dorvane-watch on " << (root / "Watch").string() << ", paired over "
        << pairing_.session().pairingFolder().string() << ")\n";
    if (!pairing_.activate(err)) return 1;
    const Date now = Date::now();
    if (auto stored = watchSessions(); !stored.empty()) {
        out << "  a focus from the watch is in the store already, from an earlier run: " << describe(stored.front())
            << "; no new one\n";
        // The watch gets the phone's data; a session an interrupted run left waiting on it goes out now.
        out << "  the watch syncs with the phone:\n";
        return runWatch({"sync"}, now, out, err);
    }
    // The watch's minute of focus ends at the demo's now.
    const std::string tag = Database::getTag("working") ? "working" : "default";
    out << "  the watch asks for the phone's data (settings, figures, tags), then a minute's focus runs through its "
           "screens: the row of \""
        << tag << "\", the running session, the finish button, the completion; the phone stores the session and "
        << "sends its data again\n";
    const std::string seconds = std::to_string(static_cast<int>(focusSeconds));
    if (int status = runWatch({"screens", tag, "row", seconds}, now - focusSeconds, out, err); status != 0)
        return status;
    auto landed = watchSessions();
    if (landed.empty()) {
        err << "dorvane demo: the focus run on the watch did not reach the phone's store\n";
        return 1;
    }
    out << "  in the phone's store: " << describe(landed.front()) << "\n";
    return 0;
}

int DemoWatch::drawPictures(std::ostream& out, std::ostream& err) {
    const auto root = platform::Container::root();
    const Date now = Date::now();
    // The section is written whole once the watch is done: its log lines come meanwhile.
    std::ostringstream section;
    section << "\nWatch screens and complications (drawn by the watch from its store)\n";
    int status = runWatch({"render", "all", "--out", (root / "watch-screens").string()}, now, section, err);
    if (status == 0)
        status = runWatch({"complications", "--out", (root / "watch-complications").string()}, now, section, err);
    out << section.str() << std::flush;
    return status;
}

}  // namespace dorvane::host
