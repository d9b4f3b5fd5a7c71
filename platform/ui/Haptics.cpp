#include "platform/ui/Haptics.hpp"

#include <mutex>

namespace platform {
namespace {

std::mutex mutex;
std::vector<ImpactFeedbackGenerator::Style>& played() {
    static std::vector<ImpactFeedbackGenerator::Style> impacts;  // guarded by mutex
    return impacts;
}

}  // namespace

void ImpactFeedbackGenerator::impactOccurred() const {
    std::lock_guard lock(mutex);
    played().push_back(style_);
}

std::vector<ImpactFeedbackGenerator::Style> ImpactFeedbackGenerator::playedImpacts() {
    std::lock_guard lock(mutex);
    return played();
}

}  // namespace platform
