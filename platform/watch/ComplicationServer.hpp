#pragma once
// The complication server of the watch face: which complications are active
// (settable by tests and the host), an ordered record of the descriptor and
// timeline reloads asked of it, and the application's data source, which each
// reload asks for the descriptors or for the complication's current entry; the
// server keeps the latest answers. Thread-safe; the data source is called on the
// reloading thread, outside the server's lock.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.hpp"
#include "platform/watch/ComplicationTemplate.hpp"

namespace platform {

struct Complication {
    std::string identifier;
    std::string family;  // "modularSmall", "graphicCorner", …
    PlistDictionary userInfo;
    bool operator==(const Complication&) const = default;
};

// One kind of complication the application offers.
struct ComplicationDescriptor {
    std::string identifier;
    std::string displayName;
    std::vector<ComplicationFamily> supportedFamilies;
    PlistDictionary userInfo;
    bool operator==(const ComplicationDescriptor&) const = default;
};

class ComplicationDataSource;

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

    // The application's data source; without one reloads are only recorded.
    void setDataSource(std::shared_ptr<ComplicationDataSource> dataSource);
    std::shared_ptr<ComplicationDataSource> dataSource() const;
    // What the data source gave at the last descriptor reload; none before one.
    std::optional<std::vector<ComplicationDescriptor>> descriptors() const;
    // The entry the data source gave the complication at its last timeline reload;
    // none when it gave none or was never asked.
    std::optional<ComplicationTimelineEntry> currentEntry(const Complication& complication) const;

private:
    mutable std::mutex mutex_;
    std::optional<std::vector<Complication>> active_;
    std::vector<Reload> reloads_;
    std::shared_ptr<ComplicationDataSource> dataSource_;
    std::optional<std::vector<ComplicationDescriptor>> descriptors_;
    std::vector<std::pair<Complication, ComplicationTimelineEntry>> entries_;
};

}  // namespace platform
