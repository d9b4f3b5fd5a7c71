#include "core/Frostel/CloudConformances.hpp"

#include <string>

#include "core/Frostel/CloudRecordConvertible.hpp"
#include "core/Frostel/CloudRecordRecoverable.hpp"

namespace dorvane {

const std::vector<std::string>& syncedRecordClassNames() {
    static const std::vector<std::string> names{"Device", "Tag", "Focus", "Pickup", "Walk"};
    return names;
}

namespace {

// A focus goal or progress: seconds, at most a year.
constexpr double longestFocusSeconds = 366.0 * 24 * 3600;

bool flagIsOn(const platform::Object& object, const char* name) {
    return object.value(name) == platform::PropertyValue(true);
}

// A span's end never lies before its start.
std::optional<std::string> spanRefusal(const platform::Object& object) {
    const auto* start = object.value("start").getIf<platform::Date>();
    const auto* end = object.value("end").getIf<platform::Date>();
    if (start && end && *end < *start) return std::string("it ends before it starts");
    return std::nullopt;
}

std::optional<std::string> tagRefusal(const platform::Object& object) {
    // The no-tag record is the one default tag; a second would stand in for it.
    const auto* id = object.value("id").getIf<std::string>();
    if (flagIsOn(object, "isDefault") && !flagIsOn(object, "isDeleted") && (!id || *id != "default"))
        return std::string("it is a second default tag");
    return std::nullopt;
}

std::optional<std::string> focusRefusal(const platform::Object& object) {
    for (const char* name : {"goal", "progress"}) {
        const auto* seconds = object.value(name).getIf<double>();
        if (seconds && !(*seconds >= 0 && *seconds <= longestFocusSeconds))
            return std::string("its ") + name + " is " + std::to_string(*seconds) + " seconds";
    }
    return spanRefusal(object);
}

struct AdoptSyncedClasses {
    AdoptSyncedClasses() {
        for (const auto& name : syncedRecordClassNames()) CloudRecordConvertible::adopt(name);
        CloudRecordRecoverable::setObjectCheck("Tag", tagRefusal);
        CloudRecordRecoverable::setObjectCheck("Focus", focusRefusal);
        CloudRecordRecoverable::setObjectCheck("Pickup", spanRefusal);
        CloudRecordRecoverable::setObjectCheck("Walk", spanRefusal);
    }
};
[[maybe_unused]] const AdoptSyncedClasses adoptSyncedClasses;

}  // namespace

}  // namespace dorvane
