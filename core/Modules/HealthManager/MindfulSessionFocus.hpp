#pragma once
// What a mindful session is written from: the stored focus (its tag, interval and
// metadata) and whether its tag syncs to mindfulness. Read from the store file
// with the default configuration (set by the store's start-up) on the calling
// thread; any thread may call, each read opens the store there.
#include <optional>
#include <string>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/PropertyList.hpp"

namespace dorvane {

struct MindfulSessionFocus {
    std::optional<std::string> tagId;
    std::optional<platform::Date> start;
    std::optional<platform::Date> end;
    std::optional<platform::PlistDictionary> metadata;  // Focus::metadata()

    // The focus with that id unless it is deleted; none when the store cannot be
    // opened or read, or there is no such focus.
    static std::optional<MindfulSessionFocus> read(const std::string& focusId);
    // True only for a stored tag that is not deleted and has syncToMindfulness on;
    // false when the store cannot be opened or read.
    static bool tagSyncsToMindfulness(const std::string& tagId);
};

}  // namespace dorvane
