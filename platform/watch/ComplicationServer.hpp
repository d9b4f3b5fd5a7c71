#pragma once
// The complication server of the watch face: which complications are active
// (settable by tests and the host) and an ordered record of the descriptor and
// timeline reloads asked of it. Thread-safe.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.hpp"

namespace platform {

struct Complication {
    std::string identifier;
    std::string family;  // "modularSmall", "graphicCorner", …
    PlistDictionary userInfo;
    bool operator==(const Complication&) const = default;
};

class ComplicationServer {
public:
    struct Reload {
        enum class Kind { descriptors, timeline };
        Kind kind;
        std::string identifier;  // the complication's, for a timeline reload
        bool operator==(const Reload&) const = default;
    };

    static ComplicationServer& sharedInstance();

    // None while the face has not said (the server's list can be absent).
    std::optional<std::vector<Complication>> activeComplications() const;
    void setActiveComplications(std::optional<std::vector<Complication>> complications);

    void reloadComplicationDescriptors();
    void reloadTimeline(const Complication& complication);

    std::vector<Reload> reloads() const;
    void clearReloads();

private:
    mutable std::mutex mutex_;
    std::optional<std::vector<Complication>> active_;
    std::vector<Reload> reloads_;
};

}  // namespace platform
