/*
 * Keeps one atomic dark flag for views and sends an objectWillChange event after each update. The
 * flag is recomputed from the settings when the theme changes, and it is taken from a posted trait
 * collection when the theme follows the system. The shared instance registers both observers in
 * its constructor and keeps their tokens in observations_.
 */
#include "core/Extensions/ColorThemeObserver.hpp"

#include <any>

#include "core/Extensions/ColorTheme.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/graphics/Color.hpp"

namespace dorvane {

const std::string& ColorThemeTraitCollectionChangedNotification() {
    static const std::string name = "ColorThemeObserver.traitCollectionChanged";
    return name;
}

const std::string& ColorThemeTraitCollectionKey() {
    static const std::string key = "traitCollection";
    return key;
}

ColorThemeObserver& ColorThemeObserver::shared() {
    // Never destroyed: observers registered for the life of the process.
    static auto* instance = new ColorThemeObserver;
    return *instance;
}

// The lambdas capture `this`, and the instance they point to is never deleted; the registrations
// are held by the tokens kept in observations_.
ColorThemeObserver::ColorThemeObserver() {
    isDark_.store(ColorTheme::current().isDarkMode());
    auto& center = platform::NotificationCenter::defaultCenter();
    observations_.push_back(center.addObserver(Settings::NotificationName::colorThemeChanged(), nullptr,
                                               [this](const auto& note) { colorThemeDidChange(note); }));
    observations_.push_back(center.addObserver(ColorThemeTraitCollectionChangedNotification(), nullptr,
                                               [this](const auto& note) { traitCollectionDidChage(note); }));
}

void ColorThemeObserver::colorThemeDidChange(const platform::Notification&) {
    // Ignores the notification's contents: under the system theme this reads the process's current
    // traits, not a posted collection.
    isDark_.store(ColorTheme::current().isDarkMode());
    objectWillChange_.send();
}

void ColorThemeObserver::traitCollectionDidChage(const platform::Notification& notification) {
    if (!ColorTheme::current().isSystem()) return;
    bool dark = false;
    auto found = notification.userInfo.find(ColorThemeTraitCollectionKey());
    if (found != notification.userInfo.end()) {
        // The pointer form of any_cast gives null for a value of any other type, which leaves
        // `dark` false, as a missing key does.
        if (const auto* traits = std::any_cast<platform::TraitCollection>(&found->second))
            dark = traits->userInterfaceStyle == platform::UserInterfaceStyle::dark;
    }
    isDark_.store(dark);
    objectWillChange_.send();
}

}  // namespace dorvane
