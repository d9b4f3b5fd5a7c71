#include "platform/ui/Accessibility.hpp"

#include <atomic>

namespace platform {
namespace {
std::atomic<bool> voiceOverRunning{false};
}  // namespace

bool Accessibility::isVoiceOverRunning() {
    return voiceOverRunning.load();
}

void Accessibility::setVoiceOverRunning(bool running) {
    voiceOverRunning.store(running);
}

}  // namespace platform
