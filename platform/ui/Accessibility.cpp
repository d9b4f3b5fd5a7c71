#include "platform/ui/Accessibility.hpp"

#include <atomic>

#include "platform/foundation/ProcessReset.hpp"

namespace platform {
namespace {
std::atomic<bool> voiceOverRunning{false};
// A fresh process starts with VoiceOver off.
[[maybe_unused]] const bool resettable = (ProcessReset::add([] { voiceOverRunning.store(false); }), true);
}  // namespace

bool Accessibility::isVoiceOverRunning() {
    return voiceOverRunning.load();
}

void Accessibility::setVoiceOverRunning(bool running) {
    voiceOverRunning.store(running);
}

}  // namespace platform
