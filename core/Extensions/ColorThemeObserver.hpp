#pragma once
// Tells views whether the effective appearance is dark: `isDark` follows the
// theme setting and, under the system theme, the trait-collection changes the
// phone application posts. One process-wide instance, made on first use and kept
// for the life of the process. `isDark` may be read and written from any thread;
// the handlers run on the thread that posts the notification.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/ObservableObject.hpp"

namespace dorvane {

// `ColorThemeTraitCollectionChangedNotification`: "ColorThemeObserver.traitCollectionChanged",
// posted by the phone application with the new platform::TraitCollection in its
// user info under `ColorThemeTraitCollectionKey`, "traitCollection".
const std::string& ColorThemeTraitCollectionChangedNotification();
const std::string& ColorThemeTraitCollectionKey();

class ColorThemeObserver {
public:
    // Made on first use: `isDark` from ColorTheme::current().isDarkMode(), then
    // observing Settings' colorThemeChanged and the trait-collection notification
    // on the default center.
    static ColorThemeObserver& shared();

    bool isDark() const { return isDark_.load(); }
    // Stores only: sends no event.
    void setIsDark(bool value) { isDark_.store(value); }
    // Sends an event after each handled notification (also when the value stayed).
    platform::ObservableObjectPublisher& objectWillChange() { return objectWillChange_; }

    // The theme changed: `isDark` as at creation, then an event.
    void colorThemeDidChange(const platform::Notification& notification);
    // Under the system theme: `isDark` from the notification's trait collection
    // (false when there is none), then an event. Under the other themes: nothing.
    void traitCollectionDidChage(const platform::Notification& notification);

    ColorThemeObserver(const ColorThemeObserver&) = delete;
    ColorThemeObserver& operator=(const ColorThemeObserver&) = delete;

private:
    ColorThemeObserver();

    std::atomic<bool> isDark_{false};
    platform::ObservableObjectPublisher objectWillChange_;
    std::vector<std::unique_ptr<platform::ObservationToken>> observations_;
};

}  // namespace dorvane
