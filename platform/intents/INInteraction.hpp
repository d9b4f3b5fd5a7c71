#pragma once
// An interaction: an intent the user just performed (and, when known, its
// response), donated so that the system can suggest it again. Donations are kept
// by the stand-in system in "<root>/System/Intents/donations.sqlite", one row per
// donation, so every process of the device sees them. Thread-safe.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/PropertyList.hpp"
#include "platform/intents/INIntent.hpp"
#include "platform/intents/INIntentResponse.hpp"

namespace platform {

class INInteraction {
public:
    INInteraction(const INIntent& intent, const INIntentResponse* response);

    const PlistDictionary& intentArchive() const { return intent_; }
    const std::string& intentClassName() const { return intentClassName_; }
    const std::optional<PlistDictionary>& responseArchive() const { return response_; }
    const std::optional<std::string>& identifier() const { return identifier_; }
    void setIdentifier(std::optional<std::string> identifier) { identifier_ = std::move(identifier); }

    // Records the donation with the current date. The completion runs once, on the
    // calling thread before donate returns, with none or the error's text.
    void donate(const std::function<void(std::optional<std::string> error)>& completion = {}) const;

    struct Donation {
        std::string intentClassName;
        std::optional<std::string> identifier;
        Date date;
        PlistDictionary intent;
        std::optional<PlistDictionary> response;
    };
    // Every donation of the device, oldest first (the system's view, for tests and the host).
    static std::vector<Donation> donations();

private:
    std::string intentClassName_;
    PlistDictionary intent_;
    std::optional<PlistDictionary> response_;
    std::optional<std::string> identifier_;
};

}  // namespace platform
