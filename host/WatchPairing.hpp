#pragma once
// The phone application paired with the watch: the phone's end of the watch link
// (WatchPhoneEnd, answering the watch and storing its sessions) and runs of the
// watch host, `dorvane-watch` beside this program (or as DORVANE_WATCH_BINARY names
// it), with the watch's container root at "<root>/Watch" and the pairing folder
// "<root>/System/WatchLink". Main thread; the store must be started.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/WatchPhoneEnd.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/watch/WCSession.hpp"

namespace dorvane::host {

// Asks the watch host whether it would refuse the command's words (a page it does not
// have, a tag or a complication it does not know), from the watch's store as it is:
// nothing is opened, started or written, on either side. Returns its status, 0 when
// the command may run; its reason is on the standard error. Needs no store or link.
int checkOnWatch(const std::vector<std::string>& command, std::ostream& err);

class WatchPairing {
public:
    // The phone's own lines ("phone: stored …") go to `out`.
    explicit WatchPairing(std::ostream& out);
    // Ends the phone's end of the link.
    ~WatchPairing();
    WatchPairing(const WatchPairing&) = delete;
    WatchPairing& operator=(const WatchPairing&) = delete;

    // Starts the phone's end; false (with a message on `err`) when it did not start.
    bool activate(std::ostream& err);
    platform::WCSession& session() { return session_; }

    // Runs the watch host with the command's words and serves the link until it
    // ends, then lets the phone's store finish what the watch sent. Its output goes
    // to this process's standard output, or into `captured` in the order it came
    // with the phone's lines when given (so `out` may be the same stream). With
    // `now`, the watch's own clock starts there (a virtual clock). Returns the watch
    // host's exit status; 1, with a message on `err`, when it could not be started
    // or did not end by itself.
    int run(const std::vector<std::string>& command, std::ostream& err, std::ostream* captured = nullptr,
            std::optional<platform::Date> now = std::nullopt);

private:
    platform::WCSession session_;
    WatchPhoneEnd phone_;
    std::ostream& out_;
};

}  // namespace dorvane::host
