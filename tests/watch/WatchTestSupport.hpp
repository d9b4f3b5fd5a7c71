#pragma once
// The watch suites' fixture: a fresh root and virtual clock, English (US) in UTC.
#include <cstdlib>

#include "platform/foundation/Locale.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/graphics/Image.hpp"
#include "support/TestSupport.hpp"

namespace watchtest {

class WatchTest : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::Locale::setCurrent(platform::Locale("en_US"));
        platform::TimeZone::setCurrent(platform::TimeZone("UTC"));
    }
    std::shared_ptr<platform::UserDefaults> preferences() { return platform::UserDefaults::standard(); }
};

// 2024-05-01 (a Wednesday) at hh:mm UTC.
inline platform::Date at(int hour, int minute) {
    return platform::Date::fromUnix(1714521600.0 + hour * 3600.0 + minute * 60.0);
}

// How far a drawing is from its reference: the mean difference of the channels,
// 0…1; 1 when the sizes differ.
inline double imageDifference(const platform::Image& a, const platform::Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return 1;
    auto pa = a.pixels(), pb = b.pixels();
    double total = 0;
    for (std::size_t i = 0; i < pa.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            total += std::abs(static_cast<int>((pa[i] >> shift) & 0xFF) - static_cast<int>((pb[i] >> shift) & 0xFF));
    return total / (255.0 * 4 * static_cast<double>(pa.size()));
}

}  // namespace watchtest
