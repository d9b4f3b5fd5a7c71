#include "platform/intents/UserActivity.hpp"

#include <stdexcept>

namespace platform {

void UserActivity::addUserInfoEntries(const PlistDictionary& entries) {
    for (const auto& [key, value] : entries) userInfo_[key] = value;
}

PlistDictionary UserActivity::archive() const {
    return {{"$class", "NSUserActivity"}, {"activityType", activityType_}, {"userInfo", userInfo_}};
}

UserActivity UserActivity::fromArchive(const PlistDictionary& archive) {
    auto find = [&archive](const char* key) -> const PropertyList* {
        auto found = archive.find(key);
        return found == archive.end() ? nullptr : &found->second;
    };
    auto className = find("$class");
    auto type = find("activityType");
    if (!className || !className->stringValue() || *className->stringValue() != "NSUserActivity" || !type ||
        !type->stringValue())
        throw std::runtime_error("not an archived user activity");
    UserActivity activity(*type->stringValue());
    if (auto userInfo = find("userInfo")) {
        auto dictionary = userInfo->dictionaryValue();
        if (!dictionary) throw std::runtime_error("archived user activity: user info is not a dictionary");
        activity.userInfo_ = *dictionary;
    }
    return activity;
}

}  // namespace platform
