#pragma once
// The accessibility state the user interface adapts to. Process-wide; read and
// set from any thread. Tests and the host set it; it starts with VoiceOver off.
namespace platform {

struct Accessibility {
    static bool isVoiceOverRunning();
    static void setVoiceOverRunning(bool running);
};

}  // namespace platform
