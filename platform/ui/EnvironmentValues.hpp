#pragma once
// The values a view tree is resolved, laid out and drawn under, handed down from
// the root to every node; a subtree may override them (font, foreground, line
// limit, …), as on the platform. Plain value; copy it per thread.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/graphics/Font.hpp"
#include "platform/graphics/TextFrame.hpp"
#include "platform/ui/Paint.hpp"
#include "platform/ui/WidgetFamily.hpp"

namespace platform {

enum class ColorScheme { light, dark };
// How the system draws a widget: in its own colours, tinted (accented: the accent
// group in the tint, the rest white by luminance), or vibrant (lock screen: white
// by luminance over the wallpaper).
enum class WidgetRenderingMode { fullColor, accented, vibrant };
enum class ActivityFamily { medium, small };
// Where the application's scene stands: in front and taking input, shown but not
// taking input (wrist lowered, a system alert over it), or in the background.
enum class ScenePhase { active, inactive, background };

// Why content is drawn as grey bars instead of text: a placeholder of the whole
// widget, or the privacy-sensitive parts while the device is locked.
enum class RedactionReasons : unsigned { none = 0, placeholder = 1, privacy = 2 };
constexpr RedactionReasons operator|(RedactionReasons a, RedactionReasons b) {
    return static_cast<RedactionReasons>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(RedactionReasons set, RedactionReasons reason) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(reason)) != 0;
}

// The text styling a subtree inherits; absent members take the defaults (body font,
// primary label colour, any number of lines, no scaling).
struct TextEnvironment {
    std::optional<Font> font;
    std::optional<Paint> foreground;
    std::optional<int> lineLimit;
    double minimumScaleFactor = 1;
    bool monospacedDigits = false;
    TextAlignment multilineTextAlignment = TextAlignment::leading;
};

struct EnvironmentValues {
    // The display is dimmed (always-on screen): widgets drop seconds and bright fills.
    bool isLuminanceReduced = false;
    // The application's scene phase, as the host that runs the views last set it.
    ScenePhase scenePhase = ScenePhase::active;

    std::optional<WidgetFamily> widgetFamily;
    ColorScheme colorScheme = ColorScheme::light;
    WidgetRenderingMode widgetRenderingMode = WidgetRenderingMode::fullColor;
    // False in StandBy and wherever the system draws the widget without its background.
    bool showsWidgetContainerBackground = true;
    bool isActivityFullscreen = false;
    std::optional<ActivityFamily> activityFamily;
    RedactionReasons redactionReasons = RedactionReasons::none;
    // The tint of accented rendering.
    Color accentTint = Color::rgb(0.35, 0.6, 1);

    OperatingSystemVersion systemVersion{18, 0, 0};
    DeviceInfo device;
    Date now;
    Locale locale{"en_US"};
    TimeZone timeZone{"UTC"};
    // The bundle whose assets, images and strings the views name.
    Bundle bundle = Bundle::main();
    // Seed of whatever a view draws at random: fresh at each current(), fixed (0) on a
    // virtual clock so tests and reference pictures repeat.
    std::uint64_t randomSeed = 0;

    TextEnvironment text;

    // The process's view of the world now: system version and device from
    // SystemInfo, now from the clock, the current locale and time zone, the main bundle,
    // a fresh random seed unless the clock is virtual.
    static EnvironmentValues current();

    bool isSystemAtLeast(int major, int minor = 0, int patch = 0) const {
        return systemVersion.isAtLeast(major, minor, patch);
    }
    // The scheme as the graphics layer resolves dynamic colours with it.
    TraitCollection traits() const {
        return {colorScheme == ColorScheme::dark ? UserInterfaceStyle::dark : UserInterfaceStyle::light};
    }
    // The effective font: the inherited one, else the body style (17 points).
    Font font() const { return text.font.value_or(Font::systemFont(17)); }
    // The primary label colour of the scheme: black in light, white in dark.
    Color primaryColor() const { return colorScheme == ColorScheme::dark ? Color::white() : Color::black(); }
};

}  // namespace platform
