#pragma once
// The break button's App Intent: run in the widget extension's own process when
// the button of the Quellane home widget is pressed, it starts a break within
// today's allowance or ends the running one, then reloads every Quellane widget
// and the break control. Not offered outside the widget. Use from one thread
// (the one that uses the schedule centre).
#include "platform/appintents/AppIntent.hpp"

namespace dorvane {

class QuellaneAppIntent : public platform::AppIntent {
public:
    static constexpr const char* typeIdentifier = "QuellaneAppIntent";

    // `start` left without a value.
    QuellaneAppIntent() = default;
    explicit QuellaneAppIntent(bool start) { this->start.set(start); }

    // True asks for a break to begin, false for the running break to end.
    platform::IntentParameter<bool> start{"StartOrStop"};

    std::string typeName() const override { return typeIdentifier; }
    std::string title() const override { return "QuellaneAppIntent"; }
    bool isDiscoverable() const override { return false; }
    std::vector<std::pair<std::string, platform::AnyIntentParameter*>> parameters() override {
        return {{"start", &start}};
    }
    using AppIntent::parameters;

    // With `start` and no break running: a break of the smaller of the allowance
    // left and the last requested length, when any allowance is left. Otherwise
    // (a stop, or a start during a break) ends the break. Reloads the widgets in
    // every case; the empty result. Throws AppIntentError when `start` has no value.
    platform::IntentResult perform() override;
};

}  // namespace dorvane
