#pragma once
// The intent framework's response: how a handler answers an intent, with a code
// and the user activity with which the application goes on. The code lives in
// the response object only; the archived form carries the class name and the
// user activity, so a response read back from an archive has code 0.
// Plain value.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/PropertyList.hpp"
#include "platform/intents/UserActivity.hpp"

namespace platform {

// The framework's seven standard response codes.
enum class INIntentResponseCode : std::int64_t {
    unspecified = 0,
    ready = 1,
    continueInApp = 2,
    inProgress = 3,
    success = 4,
    failure = 5,
    failureRequiringAppLaunch = 6,
};
// 0 … 6; none for any other number.
std::optional<INIntentResponseCode> intentResponseCodeFromRawValue(std::int64_t rawValue);
// "continueInApp", ...
const char* name(INIntentResponseCode code);

class INIntentResponse {
public:
    virtual ~INIntentResponse() = default;

    const std::string& className() const { return className_; }
    INIntentResponseCode code() const { return code_; }
    void setCode(INIntentResponseCode code) { code_ = code; }
    const std::optional<UserActivity>& userActivity() const { return userActivity_; }
    void setUserActivity(std::optional<UserActivity> activity) { userActivity_ = std::move(activity); }

    // The class name and, when there is one, the user activity. Never the code.
    PlistDictionary archive() const;

protected:
    explicit INIntentResponse(std::string className) : className_(std::move(className)) {}
    // Reads what archive() wrote for this class; the code is left as it is.
    // Throws std::runtime_error for another class or a malformed archive.
    void restore(const PlistDictionary& archive);

private:
    std::string className_;
    INIntentResponseCode code_ = INIntentResponseCode::unspecified;
    std::optional<UserActivity> userActivity_;
};

}  // namespace platform
