#include "platform/notifications/NotificationRequest.hpp"

#include <cmath>
#include <stdexcept>

namespace platform {

UNTimeIntervalNotificationTrigger::UNTimeIntervalNotificationTrigger(double timeInterval, bool repeats)
    : timeInterval_(timeInterval), repeats_(repeats) {
    if (!std::isfinite(timeInterval) || timeInterval <= 0)
        throw std::invalid_argument("a notification trigger's time interval must be greater than 0");
    if (repeats && timeInterval < 60)
        throw std::invalid_argument("a repeating notification trigger's time interval must be at least 60 seconds");
}

}  // namespace platform
