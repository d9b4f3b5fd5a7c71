#pragma once
// Small conveniences for the user interface: continuous corner radii on layers,
// views and declarative views; a shake animation and haptic taps; the
// framework's stock images and stretchable images; the screen-size class with
// the spacing scale that follows it; and a few declarative-view modifiers.
// Layer, view and animation helpers belong to the main thread; the rest may be
// called from any thread.
#include <functional>
#include <memory>
#include <optional>

#include "platform/graphics/Image.hpp"
#include "platform/ui/Alignment.hpp"
#include "platform/ui/UIView.hpp"
#include "platform/ui/View.hpp"

namespace dorvane {

// ---- Corner radius ----

// `CALayer.continuousCornerRadius`: reading gives the corner radius; setting first
// switches the corner curve to continuous (from iOS 13 on), then sets the radius.
double continuousCornerRadius(const platform::Layer& layer);
void setContinuousCornerRadius(platform::Layer& layer, double radius);
// `UIView.continuousCornerRadius`: the same on the view's layer.
double continuousCornerRadius(const platform::UIView& view);
void setContinuousCornerRadius(platform::UIView& view, double radius);
// `View.continuousCornerRadius(_:)`: the view clipped to a rounded rectangle of
// that radius in both directions, continuous corners, default fill style: a
// "clipShape" node {shape: "RoundedRectangle", cornerWidth, cornerHeight, style:
// "continuous", fillStyle: "nonZero"}.
platform::View continuousCornerRadius(const platform::View& view, double radius);

// ---- Shake and haptics ----

class ShakeDirection {
public:
    enum Value { horizontal = 0, vertical = 1 };
    constexpr ShakeDirection(Value value) : value_(value) {}
    // `ShakeDirection(rawValue:)`: 0 or 1; none for any other integer.
    static std::optional<ShakeDirection> fromRawValue(int rawValue);
    constexpr int rawValue() const { return value_; }
    constexpr operator Value() const { return value_; }

private:
    Value value_;
};

// So capitalised; the impact styles light, medium and heavy.
enum class Vibration { Light, Medium, Heavy };

// `UIView.shake(direction:numberOfTimes:totalDuration:completion:)`. Under
// VoiceOver returns the view and does nothing else (no completion). Otherwise
// returns null and moves the view's layer n + 1 times, alternating +2 and −2
// points along the axis, each over d = totalDuration / n seconds, then back to
// rest over d, and then calls the completion once on the main queue. A count
// below 1 moves nothing and only calls the completion; a negative or non-finite
// duration counts as 0.
std::shared_ptr<platform::UIView> shake(const std::shared_ptr<platform::UIView>& view, ShakeDirection direction,
                                        int numberOfTimes, float totalDuration, std::function<void()> completion = {});

// `UIView.withHapticVibration(_:)`: one impact of the matching style, at once.
void withHapticVibration(Vibration vibration);

// ---- Images ----

// An image that stretches between its caps: the left `leftCapWidth` points and the
// top `topCapHeight` points stay as drawn, the next point column and row stretch.
struct StretchableImage {
    platform::Image image;
    int leftCapWidth = 0;
    int topCapHeight = 0;
};

// `UIImage.stretched(x:y:)`: caps of the image's size in points times x and y,
// truncated toward zero.
StretchableImage stretched(const platform::Image& image, double x, double y);
// `UIImage.centerStretched()`: stretched(image, 0.5, 0.5).
StretchableImage centerStretched(const platform::Image& image);

// `UIImage`'s stock images: the image of that name in Bundle::framework() (the
// main bundle when the framework's is absent); none when it is missing. The last
// five are the current theme's statistic icons.
struct StockImages {
    static std::optional<platform::Image> focus();          // "focus"
    static std::optional<platform::Image> focusSmall();     // "focusSmallIcon"
    static std::optional<platform::Image> failedTimes();    // "failedTimesIcon"
    static std::optional<platform::Image> screenTime();     // "screentimes"
    static std::optional<platform::Image> pickups();        // "pickups"
    static std::optional<platform::Image> checkingEvery();  // "checkingEvery"
    static std::optional<platform::Image> firstPickup();    // "firstPickup"
    static std::optional<platform::Image> sleeptime();      // "sleeptime"
    static std::optional<platform::Image> walkingLife();
    static std::optional<platform::Image> stationaryLife();
    static std::optional<platform::Image> lastPickup();
    static std::optional<platform::Image> bestBreak();
    static std::optional<platform::Image> continuouslyUsage();
};

// ---- Screen size and spacing ----

// Two flags, each computed once per process on its first use from the main
// screen's width in points (SystemInfo::device().screenWidth): large above 375,
// small below 375 (375 itself is neither). A value set later replaces the
// computed one for the rest of the process.
struct ScreenSizeDetector {
    static bool isLargeSize();
    static void setIsLargeSize(bool value);
    static bool isSmallSize();
    static void setIsSmallSize(bool value);
};

// The spacing scale (`CGFloat`'s statics), reading isSmallSize() on every call.
double tinySpacing();     // 5
double smallSpacing();    // 10
double spacing();         // small 10, otherwise 16
double mediumSpacing();   // small 12, otherwise 20
double xMediumSpacing();  // small 14, otherwise 24
double largeSpacing();    // small 16, otherwise 30

// ---- Declarative-view modifiers ----

// `View.asAnyView()`: every view of the tree is type-erased already, so the view itself.
inline platform::AnyView asAnyView(const platform::View& view) {
    return view;
}
// `View.maxFrame(alignment:)`: a "frame" node with minWidth 0, maxWidth "inf",
// minHeight 0, maxHeight "inf", no ideal sizes, and the alignment's name.
platform::View maxFrame(const platform::View& view, platform::Alignment alignment = platform::Alignment::center);
// `View.maxWidth(alignment:)`: minWidth 0 and maxWidth "inf"; heights unconstrained.
platform::View maxWidth(const platform::View& view, platform::Alignment alignment = platform::Alignment::center);
// `View.maxHeight(alignment:)`: minHeight 0 and maxHeight "inf"; widths unconstrained.
platform::View maxHeight(const platform::View& view, platform::Alignment alignment = platform::Alignment::center);
// `View.disableAnimation()`: a "transaction" node setting the animation to "none".
platform::View disableAnimation(const platform::View& view);

}  // namespace dorvane
