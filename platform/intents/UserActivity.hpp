#pragma once
// A user activity: what an extension hands to its containing application to go
// on with, named by an activity type and carrying a user-info dictionary of
// property-list values. Plain value.
#include <string>

#include "platform/foundation/PropertyList.hpp"

namespace platform {

class UserActivity {
public:
    explicit UserActivity(std::string activityType) : activityType_(std::move(activityType)) {}

    const std::string& activityType() const { return activityType_; }
    const PlistDictionary& userInfo() const { return userInfo_; }
    void setUserInfo(PlistDictionary userInfo) { userInfo_ = std::move(userInfo); }
    // Adds the entries, replacing any of the same key.
    void addUserInfoEntries(const PlistDictionary& entries);

    // The archived form: the type and the user info.
    PlistDictionary archive() const;
    // Throws std::runtime_error when the archive is not an activity's.
    static UserActivity fromArchive(const PlistDictionary& archive);

    bool operator==(const UserActivity&) const = default;

private:
    std::string activityType_;
    PlistDictionary userInfo_;
};

}  // namespace platform
