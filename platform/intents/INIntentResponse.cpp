#include "platform/intents/INIntentResponse.hpp"

#include <stdexcept>

namespace platform {

std::optional<INIntentResponseCode> intentResponseCodeFromRawValue(std::int64_t rawValue) {
    if (rawValue < 0 || rawValue > 6) return std::nullopt;
    return static_cast<INIntentResponseCode>(rawValue);
}

const char* name(INIntentResponseCode code) {
    switch (code) {
        case INIntentResponseCode::unspecified:
            return "unspecified";
        case INIntentResponseCode::ready:
            return "ready";
        case INIntentResponseCode::continueInApp:
            return "continueInApp";
        case INIntentResponseCode::inProgress:
            return "inProgress";
        case INIntentResponseCode::success:
            return "success";
        case INIntentResponseCode::failure:
            return "failure";
        case INIntentResponseCode::failureRequiringAppLaunch:
            return "failureRequiringAppLaunch";
    }
    return "unknown";
}

PlistDictionary INIntentResponse::archive() const {
    PlistDictionary archive{{"$class", className_}};
    if (userActivity_) archive["userActivity"] = userActivity_->archive();
    return archive;
}

void INIntentResponse::restore(const PlistDictionary& archive) {
    auto found = archive.find("$class");
    if (found == archive.end() || !found->second.stringValue() || *found->second.stringValue() != className_)
        throw std::runtime_error("not an archived " + className_);
    userActivity_.reset();
    if (auto activity = archive.find("userActivity"); activity != archive.end()) {
        auto dictionary = activity->second.dictionaryValue();
        if (!dictionary) throw std::runtime_error("archived response: the user activity is malformed");
        userActivity_ = UserActivity::fromArchive(*dictionary);
    }
}

}  // namespace platform
