#pragma once
// The screen shown while a focus session runs. It owns the session for its own
// lifetime and starts it, once, from the focus context when it first appears; it
// shows the mode's clock face (opening on it) and an actions page with finish and
// pause or resume; when the session ends it pushes the completion screen with the
// kept record, or, without one, closes the whole focus navigation. Pausing or
// resuming slides back to the clock. Main thread (a view).
#include <memory>

#include "platform/ui/Interaction.hpp"
#include "watch/focus/FocusContext.hpp"
#include "watch/focus/FocusSession.hpp"

namespace dorvane {

struct FocusProgressView {
    // The router's focus context: what to run, and the navigation it closes.
    std::shared_ptr<FocusContext> focusContext;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;

    struct ActionButton {
        enum class ButtonType { stop, pause, resume };
        ButtonType type;
        std::function<void()> action;
        static std::string rawValue(ButtonType type);
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };

    // The finish button and the pause or resume button.
    struct ActionView {
        std::shared_ptr<FocusSession> focusSession;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
};

}  // namespace dorvane
