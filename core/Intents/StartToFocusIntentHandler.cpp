#include "core/Intents/StartToFocusIntentHandler.hpp"

#include "core/Intents/ContinueInApp.hpp"
#include "core/Intents/IntentTagOptions.hpp"
#include "core/Intents/UserActivityTypes.hpp"
#include "platform/foundation/SystemInfo.hpp"

namespace dorvane {

namespace {

// 0 means not set: not required; anything else is taken as given.
template <class E>
IntentEnumResolutionResult<E> resolveEnum(E value) {
    if (rawValue(value) == 0) return IntentEnumResolutionResult<E>::notRequired();
    return IntentEnumResolutionResult<E>::success(value);
}

bool durationTravels() {
#ifdef DORVANE_WATCH
    return true;
#else
    return platform::SystemInfo::isAtLeast(13);
#endif
}

}  // namespace

std::optional<platform::PlistDictionary> StartToFocusIntent::toUserActivityInfo() const {
    platform::PlistDictionary info;
    if (auto chosen = tag(); chosen && chosen->identifier()) info["tagId"] = *chosen->identifier();
    if (rawValue(focusMode()) != 0) info["focusMode"] = static_cast<long long>(rawValue(focusMode()));
    if (rawValue(focusType()) != 0) info["focusType"] = static_cast<long long>(rawValue(focusType()));
    if (durationTravels())
        if (auto seconds = duration(); seconds && seconds->doubleValue() != 0)
            info["duration"] = seconds->propertyList();
    if (rawValue(whiteNoise()) != 0) info["whiteNoise"] = static_cast<long long>(rawValue(whiteNoise()));
    return info;
}

OptionsCollection<IntentTag> StartToFocusIntentHandler::provideTagOptionsCollection(const StartToFocusIntent&) {
    auto options = intentTagOptions();
    if (!options) return std::nullopt;
    return platform::INObjectCollection<IntentTag>(std::move(*options));
}

std::optional<std::vector<IntentTag>> StartToFocusIntentHandler::provideTagOptions(const StartToFocusIntent&) {
    return intentTagOptions();
}

IntentTagResolutionResult StartToFocusIntentHandler::resolveTag(const StartToFocusIntent& intent) {
    if (auto tag = intent.tag()) return IntentTagResolutionResult::success(*tag);
    return IntentTagResolutionResult::notRequired();
}

IntentFocusTypeResolutionResult StartToFocusIntentHandler::resolveFocusType(const StartToFocusIntent& intent) {
    return resolveEnum(intent.focusType());
}

IntentFocusModeResolutionResult StartToFocusIntentHandler::resolveFocusMode(const StartToFocusIntent& intent) {
    return resolveEnum(intent.focusMode());
}

IntentWhiteNoiseResolutionResult StartToFocusIntentHandler::resolveWhiteNoise(const StartToFocusIntent& intent) {
    return resolveEnum(intent.whiteNoise());
}

platform::INTimeIntervalResolutionResult StartToFocusIntentHandler::resolveDuration(const StartToFocusIntent& intent) {
    if (auto seconds = intent.duration())
        return platform::INTimeIntervalResolutionResult::success(seconds->doubleValue());
    return platform::INTimeIntervalResolutionResult::notRequired();
}

StartToFocusIntentResponse StartToFocusIntentHandler::handle(const StartToFocusIntent& intent) {
    return continueInApp<StartToFocusIntentResponse>(NSUserActivity::startToFocusType(), intent.toUserActivityInfo());
}

}  // namespace dorvane
