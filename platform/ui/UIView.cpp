#include "platform/ui/UIView.hpp"

#include <cmath>

#include "platform/foundation/DispatchQueue.hpp"

namespace platform {

void UIView::animate(double duration, const std::function<void()>& animations,
                     std::function<void(bool finished)> completion) {
    if (animations) animations();
    if (!completion) return;
    double delay = std::isfinite(duration) && duration > 0 ? duration : 0;
    DispatchQueue::main()->asyncAfter(delay, [completion = std::move(completion)] { completion(true); });
}

}  // namespace platform
