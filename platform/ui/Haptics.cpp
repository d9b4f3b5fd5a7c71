#include "platform/ui/Haptics.hpp"

#include <mutex>

#include "platform/foundation/ProcessReset.hpp"

namespace platform {
namespace {

std::mutex mutex;
std::vector<ImpactFeedbackGenerator::Style>& played() {
    static std::vector<ImpactFeedbackGenerator::Style> impacts;  // guarded by mutex
    // A fresh process has played nothing.
    [[maybe_unused]] static const bool resettable = (ProcessReset::add([] {
                                                         std::lock_guard lock(mutex);
                                                         impacts.clear();
                                                     }),
                                                     true);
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
