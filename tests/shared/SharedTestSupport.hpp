#pragma once
// Small builders for the widget-shared library's tests.
#include "shared/ScreenTimeToday.hpp"

namespace testsupport {

inline dorvane::ScreenTimeToday emptyDay(platform::Date startOfDay) {
    return dorvane::ScreenTimeToday(startOfDay, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

}  // namespace testsupport
