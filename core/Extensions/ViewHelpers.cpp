#include "core/Extensions/ViewHelpers.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>

#include "core/Extensions/Bundle.hpp"
#include "core/Extensions/ColorTheme.hpp"
#include "core/Extensions/ThemedStatisticIcons.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/ui/Accessibility.hpp"
#include "platform/ui/Haptics.hpp"

namespace dorvane {
namespace {

using platform::AffineTransform;
using platform::UIView;
using platform::View;

std::string number(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

AffineTransform offset(ShakeDirection direction, double distance) {
    return direction == ShakeDirection::horizontal ? AffineTransform::translation(distance, 0)
                                                   : AffineTransform::translation(0, distance);
}

// One move to 2·t points, then the next with t negated while moves remain
// (`remaining` counts down to 0), then the way back to rest and the completion.
void shakeStep(const std::shared_ptr<UIView>& view, ShakeDirection direction, double t, int remaining,
               double stepDuration, const std::shared_ptr<std::function<void()>>& completion) {
    UIView::animate(
        stepDuration, [&] { view->layer().setAffineTransform(offset(direction, 2 * t)); },
        [=](bool) {
            if (remaining > 0) return shakeStep(view, direction, -t, remaining - 1, stepDuration, completion);
            UIView::animate(
                stepDuration, [&] { view->layer().setAffineTransform(AffineTransform::identity()); },
                [completion](bool) {
                    if (*completion) (*completion)();
                });
        });
}

std::optional<platform::Image> stockImage(const char* name) {
    const auto& framework = Bundle::framework();
    return platform::Image::named(name, framework ? *framework : platform::Bundle::main());
}

// One screen-size flag: computed on first read, replaced by a write, and computed
// again after a process reset (the screen is the device's).
class ScreenFlag {
public:
    explicit ScreenFlag(bool (*compute)(double width)) : compute_(compute) {
        platform::ProcessReset::add([this] {
            std::lock_guard lock(mutex_);
            value_.reset();
        });
    }
    bool get() {
        std::lock_guard lock(mutex_);
        if (!value_) value_ = compute_(platform::SystemInfo::device().screenWidth);
        return *value_;
    }
    void set(bool value) {
        std::lock_guard lock(mutex_);
        value_ = value;
    }

private:
    std::mutex mutex_;
    bool (*compute_)(double);
    std::optional<bool> value_;
};

ScreenFlag& largeFlag() {
    // Never destroyed: its reset stays registered.
    static auto* flag = new ScreenFlag([](double width) { return width > 375; });
    return *flag;
}

ScreenFlag& smallFlag() {
    static auto* flag = new ScreenFlag([](double width) { return width < 375; });
    return *flag;
}

View frame(const View& view, platform::Alignment alignment, bool width, bool height) {
    View::Attributes attributes{{"alignment", platform::alignmentName(alignment)}};
    if (width) {
        attributes.emplace("minWidth", "0");
        attributes.emplace("maxWidth", "inf");
    }
    if (height) {
        attributes.emplace("minHeight", "0");
        attributes.emplace("maxHeight", "inf");
    }
    return view.modified("frame", std::move(attributes));
}

}  // namespace

double continuousCornerRadius(const platform::Layer& layer) {
    return layer.cornerRadius();
}

void setContinuousCornerRadius(platform::Layer& layer, double radius) {
    if (platform::SystemInfo::isAtLeast(13)) layer.setCornerCurve(platform::CornerCurve::continuous);
    layer.setCornerRadius(radius);
}

double continuousCornerRadius(const UIView& view) {
    return continuousCornerRadius(view.layer());
}

void setContinuousCornerRadius(UIView& view, double radius) {
    setContinuousCornerRadius(view.layer(), radius);
}

View continuousCornerRadius(const View& view, double radius) {
    std::string r = number(radius);
    return view.modified("clipShape", {{"shape", "RoundedRectangle"},
                                       {"cornerWidth", r},
                                       {"cornerHeight", r},
                                       {"style", "continuous"},
                                       {"fillStyle", "nonZero"}});
}

std::optional<ShakeDirection> ShakeDirection::fromRawValue(int rawValue) {
    if (rawValue == horizontal) return ShakeDirection(horizontal);
    if (rawValue == vertical) return ShakeDirection(vertical);
    return std::nullopt;
}

std::shared_ptr<UIView> shake(const std::shared_ptr<UIView>& view, ShakeDirection direction, int numberOfTimes,
                              float totalDuration, std::function<void()> completion) {
    if (platform::Accessibility::isVoiceOverRunning()) return view;
    auto finish = std::make_shared<std::function<void()>>(std::move(completion));
    if (numberOfTimes < 1) {
        // Nothing to divide the time by and no end to count to: no shake at all.
        platform::DispatchQueue::main()->async([finish] {
            if (*finish) (*finish)();
        });
        return nullptr;
    }
    double total = std::isfinite(totalDuration) && totalDuration > 0 ? static_cast<double>(totalDuration) : 0;
    shakeStep(view, direction, 1, numberOfTimes, total / numberOfTimes, finish);
    return nullptr;
}

void withHapticVibration(Vibration vibration) {
    using Style = platform::ImpactFeedbackGenerator::Style;
    Style style = vibration == Vibration::Light    ? Style::light
                  : vibration == Vibration::Medium ? Style::medium
                                                   : Style::heavy;
    platform::ImpactFeedbackGenerator(style).impactOccurred();
}

StretchableImage stretched(const platform::Image& image, double x, double y) {
    auto cap = [](double value) {
        double truncated = std::trunc(value);
        if (!std::isfinite(truncated)) return 0;
        return static_cast<int>(std::clamp(truncated, -1e9, 1e9));
    };
    return {image, cap(image.width() * x), cap(image.height() * y)};
}

StretchableImage centerStretched(const platform::Image& image) {
    return stretched(image, 0.5, 0.5);
}

std::optional<platform::Image> StockImages::focus() {
    return stockImage("focus");
}
std::optional<platform::Image> StockImages::focusSmall() {
    return stockImage("focusSmallIcon");
}
std::optional<platform::Image> StockImages::failedTimes() {
    return stockImage("failedTimesIcon");
}
std::optional<platform::Image> StockImages::screenTime() {
    return stockImage("screentimes");
}
std::optional<platform::Image> StockImages::pickups() {
    return stockImage("pickups");
}
std::optional<platform::Image> StockImages::checkingEvery() {
    return stockImage("checkingEvery");
}
std::optional<platform::Image> StockImages::firstPickup() {
    return stockImage("firstPickup");
}
std::optional<platform::Image> StockImages::sleeptime() {
    return stockImage("sleeptime");
}
std::optional<platform::Image> StockImages::walkingLife() {
    return ThemedStatisticIcons::walkingLife(ColorTheme::current());
}
std::optional<platform::Image> StockImages::stationaryLife() {
    return ThemedStatisticIcons::stationaryLife(ColorTheme::current());
}
std::optional<platform::Image> StockImages::lastPickup() {
    return ThemedStatisticIcons::lastPickup(ColorTheme::current());
}
std::optional<platform::Image> StockImages::bestBreak() {
    return ThemedStatisticIcons::bestBreak(ColorTheme::current());
}
std::optional<platform::Image> StockImages::continuouslyUsage() {
    return ThemedStatisticIcons::continuouslyUsage(ColorTheme::current());
}

bool ScreenSizeDetector::isLargeSize() {
    return largeFlag().get();
}
void ScreenSizeDetector::setIsLargeSize(bool value) {
    largeFlag().set(value);
}
bool ScreenSizeDetector::isSmallSize() {
    return smallFlag().get();
}
void ScreenSizeDetector::setIsSmallSize(bool value) {
    smallFlag().set(value);
}

double tinySpacing() {
    return 5;
}
double smallSpacing() {
    return 10;
}
double spacing() {
    return ScreenSizeDetector::isSmallSize() ? 10 : 16;
}
double mediumSpacing() {
    return ScreenSizeDetector::isSmallSize() ? 12 : 20;
}
double xMediumSpacing() {
    return ScreenSizeDetector::isSmallSize() ? 14 : 24;
}
double largeSpacing() {
    return ScreenSizeDetector::isSmallSize() ? 16 : 30;
}

View maxFrame(const View& view, platform::Alignment alignment) {
    return frame(view, alignment, true, true);
}
View maxWidth(const View& view, platform::Alignment alignment) {
    return frame(view, alignment, true, false);
}
View maxHeight(const View& view, platform::Alignment alignment) {
    return frame(view, alignment, false, true);
}

View disableAnimation(const View& view) {
    return view.modified("transaction", {{"animation", "none"}});
}

}  // namespace dorvane
