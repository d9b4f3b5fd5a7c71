#pragma once
// The responses of the intent definition: one class per intent, each with the
// framework's seven standard codes and no output parameters. A new response, and
// one read back from an archive, has code 0: the code is not archived. The watch
// build leaves out the four lock-screen responses. Plain values.
#include <optional>

#include "platform/foundation/PropertyList.hpp"
#include "platform/intents/INIntentResponse.hpp"
#include "platform/intents/UserActivity.hpp"

namespace dorvane {

template <const char* Name>
class IntentResponse : public platform::INIntentResponse {
public:
    using Code = platform::INIntentResponseCode;
    static constexpr const char* responseClassName = Name;

    IntentResponse() : INIntentResponse(Name) {}
    // `init(code:userActivity:)`: the code, then the activity (which may be absent).
    IntentResponse(Code code, std::optional<platform::UserActivity> userActivity) : INIntentResponse(Name) {
        setCode(code);
        setUserActivity(std::move(userActivity));
    }
    // `init(coder:)`: code 0, the rest from the archive. Throws std::runtime_error
    // for an archive of another class.
    static IntentResponse fromArchive(const platform::PlistDictionary& archive) {
        IntentResponse response;
        response.restore(archive);
        return response;
    }
};

#define DORVANE_INTENT_RESPONSE(X)                                       \
    inline constexpr char X##IntentResponseName[] = #X "IntentResponse"; \
    using X##IntentResponse = IntentResponse<X##IntentResponseName>;     \
    using X##IntentResponseCode = platform::INIntentResponseCode;

DORVANE_INTENT_RESPONSE(ViewFocusWidget)
DORVANE_INTENT_RESPONSE(ViewScreenTimeLargerWidget)
DORVANE_INTENT_RESPONSE(FocusSummaryConfiguration)
DORVANE_INTENT_RESPONSE(ScreenTimeOfDaysConfiguration)
DORVANE_INTENT_RESPONSE(FocusTimeOfDaysConfiguration)
DORVANE_INTENT_RESPONSE(FocusSummaryExtraLargeConfiguration)
DORVANE_INTENT_RESPONSE(QuellaneConfiguration)
DORVANE_INTENT_RESPONSE(StartToFocus)
DORVANE_INTENT_RESPONSE(StopFocusing)
DORVANE_INTENT_RESPONSE(AddFocusRecord)
DORVANE_INTENT_RESPONSE(OpenFlipClock)
DORVANE_INTENT_RESPONSE(OpenDorvane)
#ifndef DORVANE_WATCH
DORVANE_INTENT_RESPONSE(LSScreenTimeDataConfiguration)
DORVANE_INTENT_RESPONSE(LSFocusSpecificTagConfiguration)
DORVANE_INTENT_RESPONSE(LSFocusSummaryConfiguration)
DORVANE_INTENT_RESPONSE(LSQuellaneConfiguration)
#endif
#undef DORVANE_INTENT_RESPONSE

}  // namespace dorvane
