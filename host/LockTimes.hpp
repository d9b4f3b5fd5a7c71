#pragma once
// The phone side's record of the device's last unlock and lock, kept for the
// lock-screen widgets: an unlock stores its time and forgets the lock time (the
// phone is in use), a lock stores its time. Each write reloads the locked-for
// widget, whose timeline never asks again by itself. Main thread.
#include "platform/foundation/Date.hpp"

namespace dorvane::host {

void recordUnlock(platform::Date date);
void recordLock(platform::Date date);

}  // namespace dorvane::host
