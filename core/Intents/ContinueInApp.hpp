#pragma once
// The one answer of every handler that handles an intent: hand the request to
// the phone application with a new user activity of the handler's type, or, when
// the handler could not build the activity's user info, fail without one.
#include <optional>
#include <string>

#include "platform/foundation/PropertyList.hpp"
#include "platform/intents/UserActivity.hpp"

namespace dorvane {

// continueInApp (2) with an activity of the type carrying the user info; failure
// (5) and no activity when there is no user info to carry.
template <class Response>
Response continueInApp(const std::string& activityType, const std::optional<platform::PlistDictionary>& userInfo) {
    if (!userInfo) return Response(Response::Code::failure, std::nullopt);
    platform::UserActivity activity(activityType);
    activity.addUserInfoEntries(*userInfo);
    return Response(Response::Code::continueInApp, std::move(activity));
}

// continueInApp (2) with an activity of the type and no user info.
template <class Response>
Response continueInApp(const std::string& activityType) {
    return continueInApp<Response>(activityType, platform::PlistDictionary{});
}

}  // namespace dorvane
