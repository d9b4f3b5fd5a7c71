#pragma once
// The App Intents of the Control-Center controls. Their effects lie outside the
// widget extension (the system opens the app, or performs the intent in the
// phone application's process), so in the extension all four share one perform()
// that returns the empty result at once and changes nothing. None is offered
// outside its control. Values used from one thread at a time.
#include <string>

#include "platform/appintents/AppIntent.hpp"
#include "platform/foundation/URL.hpp"
#include "shared/FocusType.hpp"

namespace dorvane {

// The one perform() of the control intents: the empty result, nothing else.
platform::IntentResult performControlIntent();

// Brings the app to the front; no parameters.
class ControlCenterOpenAppIntent : public platform::AppIntent {
public:
    static constexpr const char* typeIdentifier = "ControlCenterOpenAppIntent";
    std::string typeName() const override { return typeIdentifier; }
    std::string title() const override { return "Open App"; }
    bool opensAppWhenRun() const override { return true; }
    bool isDiscoverable() const override { return false; }
    platform::IntentResult perform() override { return performControlIntent(); }
};

// Carries a URL (the app's bare scheme by default) and a toggle's value; opens
// the app. Declared by the extension, made by no view.
class ControlCenterOpenURLIntent : public platform::SetValueIntent {
public:
    static constexpr const char* typeIdentifier = "ControlCenterOpenURLIntent";
    // "dorvane://"
    static const platform::URL& defaultURL();

    explicit ControlCenterOpenURLIntent(std::optional<platform::URL> url = std::nullopt);

    platform::IntentParameter<platform::URL> url{"URL"};

    std::string typeName() const override { return typeIdentifier; }
    std::string title() const override { return "Open URL"; }
    bool opensAppWhenRun() const override { return true; }
    bool isDiscoverable() const override { return false; }
    std::vector<std::pair<std::string, platform::AnyIntentParameter*>> parameters() override {
        return {{"url", &url}, {"value", &value}};
    }
    using AppIntent::parameters;
    platform::IntentResult perform() override { return performControlIntent(); }
};

// The break control's toggle: the state it showed when drawn and the new value.
class ControlCenterQuellaneIntent : public platform::SetValueIntent,
                                    public platform::LiveActivityIntent,
                                    public platform::SystemIntent {
public:
    static constexpr const char* typeIdentifier = "ControlCenterQuellaneIntent";

    ControlCenterQuellaneIntent() : ControlCenterQuellaneIntent(false, false) {}
    ControlCenterQuellaneIntent(bool isRunning, bool isBreaking) {
        this->isRunning.set(isRunning);
        this->isBreaking.set(isBreaking);
    }

    platform::IntentParameter<bool> isRunning{"Running"};
    platform::IntentParameter<bool> isBreaking{"Breking"};

    std::string typeName() const override { return typeIdentifier; }
    std::string title() const override { return "Quellane Control"; }
    bool isDiscoverable() const override { return false; }
    std::vector<std::pair<std::string, platform::AnyIntentParameter*>> parameters() override {
        return {{"isRunning", &isRunning}, {"isBreaking", &isBreaking}, {"value", &value}};
    }
    using AppIntent::parameters;
    platform::IntentResult perform() override { return performControlIntent(); }
};

// A focus-timer control's toggle: the mode, whether it showed a session of that
// mode running, and the new value.
class ControlCenterFocusIntent : public platform::SetValueIntent,
                                 public platform::LiveActivityIntent,
                                 public platform::SystemIntent {
public:
    static constexpr const char* typeIdentifier = "ControlCenterFocusIntent";

    // The platform's initialiser: "addTime", not focusing.
    ControlCenterFocusIntent() : ControlCenterFocusIntent(AbstractFocusType::addTime, false) {}
    ControlCenterFocusIntent(AbstractFocusType focusType, bool isFocusing) {
        this->focusType.set(focusType.rawValue());
        this->isFocusing.set(isFocusing);
    }

    platform::IntentParameter<std::string> focusType{"FocusType"};
    platform::IntentParameter<bool> isFocusing{"Focusing"};

    std::string typeName() const override { return typeIdentifier; }
    std::string title() const override { return "Start Focus"; }
    bool isDiscoverable() const override { return false; }
    std::vector<std::pair<std::string, platform::AnyIntentParameter*>> parameters() override {
        return {{"focusType", &focusType}, {"isFocusing", &isFocusing}, {"value", &value}};
    }
    using AppIntent::parameters;
    platform::IntentResult perform() override { return performControlIntent(); }
};

// Makes the break intent and the four control intents known by type name, as the
// extension declares them to the system. Idempotent.
void registerWidgetAppIntents();

}  // namespace dorvane
