#include "core/Frostel/CloudConformances.hpp"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "core/Extensions/Colors.hpp"
#include "core/Frostel/CloudRecordConvertible.hpp"
#include "core/Frostel/CloudRecordRecoverable.hpp"
#include "platform/foundation/KeyedCoding.hpp"
#include "platform/foundation/PropertyList.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "shared/SettableGoals.hpp"

namespace dorvane {

const std::vector<std::string>& syncedRecordClassNames() {
    static const std::vector<std::string> names{"Device", "Tag", "Focus", "Pickup", "Walk"};
    return names;
}

namespace {

// What a person's records can span. A focus session's progress, as a watch sends it
// too, lies within a day. A pickup or a walk lasts at most a day: a phone left unlocked
// overnight is possible, a pickup of days is not. A focus session may be paused, so its
// start and end can lie further apart than its progress, past midnight or over a
// weekend, but not for weeks. Anything longer would fill days no one lived through and
// distort their figures.
constexpr double longestFocusProgress = goals::kLongestDuration;
constexpr double longestSpan = 24 * 3600.0;
constexpr double longestFocusSpan = 7 * 24 * 3600.0;

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", seconds);
    return text;
}

// Why the numbers of a JSON payload (a tag's focus mode or daily goal) could not have
// been chosen by anyone; none when they could. A payload that does not read at all is
// not refused here: it reads as absent, which the tag gives a meaning (the default
// mode, no goal).
std::optional<std::string> payloadRefusal(const platform::Object& object, const char* name,
                                          std::initializer_list<const char*> durations) {
    const auto* bytes = object.value(name).getIf<platform::Data>();
    if (!bytes) return std::nullopt;
    platform::Json json;
    try {
        json = platform::parseJSON(platform::stringFromData(*bytes));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!json.is_object()) return std::nullopt;
    for (const char* key : durations) {
        auto found = json.find(key);
        if (found == json.end() || !found->is_number()) continue;
        const double seconds = found->get<double>();
        if (!goals::isSettableDuration(seconds))
            return std::string("its ") + name + " holds a " + key + " of " + secondsText(seconds) + " seconds";
    }
    if (auto sessions = json.find("sessions"); sessions != json.end() && sessions->is_number()) {
        const double count = sessions->get<double>();
        if (!(count >= 1 && count <= static_cast<double>(goals::kMostSessions)))
            return std::string("its ") + name + " holds " + secondsText(count) + " sessions";
    }
    return std::nullopt;
}

bool flagIsOn(const platform::Object& object, const char* name) {
    return object.value(name) == platform::PropertyValue(true);
}

// A span's end never lies before its start. Its length in seconds, when it has both dates.
std::optional<double> spanSeconds(const platform::Object& object, std::optional<std::string>& refusal) {
    const auto* start = object.value("start").getIf<platform::Date>();
    const auto* end = object.value("end").getIf<platform::Date>();
    if (!start || !end) return std::nullopt;
    if (*end < *start) {
        refusal = "it ends before it starts";
        return std::nullopt;
    }
    return end->timeIntervalSinceReferenceDate() - start->timeIntervalSinceReferenceDate();
}

std::optional<std::string> pickupOrWalkRefusal(const platform::Object& object) {
    std::optional<std::string> refusal;
    if (auto seconds = spanSeconds(object, refusal); seconds && *seconds > longestSpan)
        return "it lasts " + secondsText(*seconds) + " seconds, more than a day";
    return refusal;
}

std::optional<std::string> tagRefusal(const platform::Object& object) {
    // The no-tag record is the one default tag; a second would stand in for it.
    const auto* id = object.value("id").getIf<std::string>();
    if (flagIsOn(object, "isDefault") && !flagIsOn(object, "isDeleted") && (!id || *id != "default"))
        return std::string("it is a second default tag");
    if (const auto* color = object.value("colorHex").getIf<std::string>(); color && !parsedColorFromHex(*color)) {
        std::string said = color->size() > 16 ? color->substr(0, 16) + "…" : *color;
        // The cloud's text, bound for a log line.
        return "its colorHex \"" + platform::printable(said) + "\" is not a colour";
    }
    if (auto problem = payloadRefusal(object, "typeData", {"goal", "shortBreak", "longBreak"})) return problem;
    return payloadRefusal(object, "focusGoalData", {"lessThanOrEqualTo", "moreThanOrEqualTo"});
}

std::optional<std::string> focusRefusal(const platform::Object& object) {
    if (const auto* goal = object.value("goal").getIf<double>(); goal && !goals::isSettableDuration(*goal))
        return "its goal is " + secondsText(*goal) + " seconds";
    if (const auto* progress = object.value("progress").getIf<double>();
        progress && !(*progress >= 0 && *progress <= longestFocusProgress))
        return "its progress is " + secondsText(*progress) + " seconds, outside a day";
    std::optional<std::string> refusal;
    if (auto seconds = spanSeconds(object, refusal); seconds && *seconds > longestFocusSpan)
        return "its start and end lie " + secondsText(*seconds) + " seconds apart, more than a week";
    return refusal;
}

struct AdoptSyncedClasses {
    AdoptSyncedClasses() {
        for (const auto& name : syncedRecordClassNames()) CloudRecordConvertible::adopt(name);
        CloudRecordRecoverable::setObjectCheck("Tag", tagRefusal);
        CloudRecordRecoverable::setObjectCheck("Focus", focusRefusal);
        CloudRecordRecoverable::setObjectCheck("Pickup", pickupOrWalkRefusal);
        CloudRecordRecoverable::setObjectCheck("Walk", pickupOrWalkRefusal);
    }
};
[[maybe_unused]] const AdoptSyncedClasses adoptSyncedClasses;

}  // namespace

}  // namespace dorvane
