#include "core/Intents/AddFocusRecordIntentHandler.hpp"

#include <cmath>

#include "core/Extensions/DateRegion.hpp"
#include "core/Intents/ContinueInApp.hpp"
#include "core/Intents/IntentTagOptions.hpp"
#include "core/Intents/UserActivityTypes.hpp"
#include "platform/foundation/SystemInfo.hpp"

namespace dorvane {

using platform::Date;

namespace {

std::optional<Date> dateOf(const std::optional<platform::DateComponents>& components) {
    return components ? components->date() : std::nullopt;
}

}  // namespace

std::optional<std::int64_t> AddFocusRecordIntentHandler::wholeSeconds(const platform::Number& durating) {
    double seconds = durating.doubleValue();
    // A spoken length reaches us unchecked; converting a negative, infinite or huge
    // number to whole seconds would be undefined, and the application would add a
    // record that ends before it starts.
    if (!std::isfinite(seconds) || seconds < 0) return std::nullopt;
    double whole = std::trunc(seconds);
    if (whole > static_cast<double>(maximumDuratingSeconds)) return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

std::optional<platform::PlistDictionary> AddFocusRecordIntent::toUserActivityInfo() const {
    auto chosen = tag();
    if (!chosen || !chosen->identifier()) return std::nullopt;
    platform::PlistDictionary info{{"tagId", *chosen->identifier()}};
    if (!platform::SystemInfo::isAtLeast(13)) return info;
    auto startDate = dateOf(start());
    if (!startDate) return std::nullopt;
    std::optional<Date> endDate;
    switch (recordType()) {
        case IntentRecordType::byDuration: {
            if (!durating()) return std::nullopt;
            auto seconds = AddFocusRecordIntentHandler::wholeSeconds(*durating());
            if (!seconds) return std::nullopt;
            endDate = DateRegion::defaultRegion().calendar().dateByAdding(platform::Calendar::Component::second,
                                                                          *seconds, *startDate);
            break;
        }
        case IntentRecordType::byEndTime:
            endDate = dateOf(end());
            break;
        default:
            return std::nullopt;
    }
    if (!endDate) return std::nullopt;
    info["start"] = *startDate;
    info["end"] = *endDate;
    return info;
}

OptionsCollection<IntentTag> AddFocusRecordIntentHandler::provideTagOptionsCollection(const AddFocusRecordIntent&) {
    auto options = intentTagOptions();
    if (!options) return std::nullopt;
    return platform::INObjectCollection<IntentTag>(std::move(*options));
}

std::optional<std::vector<IntentTag>> AddFocusRecordIntentHandler::provideTagOptions(const AddFocusRecordIntent&) {
    return intentTagOptions();
}

IntentTagResolutionResult AddFocusRecordIntentHandler::resolveTag(const AddFocusRecordIntent& intent) {
    if (auto tag = intent.tag()) return IntentTagResolutionResult::success(*tag);
    return IntentTagResolutionResult::needsValue();
}

AddFocusRecordStartResolutionResult AddFocusRecordIntentHandler::resolveStart(const AddFocusRecordIntent& intent) {
    auto startDate = dateOf(intent.start());
    if (!startDate) return AddFocusRecordStartResolutionResult::needsValue();
    if (Date::now() - *startDate < 0)
        return AddFocusRecordStartResolutionResult::unsupported(AddFocusRecordStartUnsupportedReason::startInFuture);
    return AddFocusRecordStartResolutionResult::success(*intent.start());
}

IntentRecordTypeResolutionResult AddFocusRecordIntentHandler::resolveRecordType(const AddFocusRecordIntent& intent) {
    if (rawValue(intent.recordType()) == 0) return IntentRecordTypeResolutionResult::needsValue();
    return IntentRecordTypeResolutionResult::success(intent.recordType());
}

AddFocusRecordEndResolutionResult AddFocusRecordIntentHandler::resolveEnd(const AddFocusRecordIntent& intent) {
    auto endDate = dateOf(intent.end());
    if (!endDate) return AddFocusRecordEndResolutionResult::needsValue();
    auto startDate = dateOf(intent.start());
    if (startDate && *endDate - *startDate > 0) return AddFocusRecordEndResolutionResult::success(*intent.end());
    return AddFocusRecordEndResolutionResult::unsupported(AddFocusRecordEndUnsupportedReason::endNotAfterStart);
}

platform::INTimeIntervalResolutionResult AddFocusRecordIntentHandler::resolveDurating(
    const AddFocusRecordIntent& intent) {
    auto durating = intent.durating();
    if (!durating) return platform::INTimeIntervalResolutionResult::needsValue();
    if (!wholeSeconds(*durating)) return platform::INTimeIntervalResolutionResult::unsupported();
    return platform::INTimeIntervalResolutionResult::success(durating->doubleValue());
}

AddFocusRecordIntentResponse AddFocusRecordIntentHandler::handle(const AddFocusRecordIntent& intent) {
    return continueInApp<AddFocusRecordIntentResponse>(NSUserActivity::addFocusRecordType(),
                                                       intent.toUserActivityInfo());
}

}  // namespace dorvane
