#pragma once
// The watch system's share in showing a delivered notification through the
// application's own interface: notification controller classes registered by name,
// the bundle's choice of class for each notification category, and the long look
// of one delivered notification (a controller made for its category, told of it,
// then drawn: the sash in the class's colour above the controller's body).
//
// Thread contract: main thread (controllers and views are main-thread objects);
// observe() hops deliveries of any thread's centre to the main run loop.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/notifications/UserNotificationCenter.hpp"
#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/View.hpp"

namespace platform {

// The base of an application's notification controller: the system makes one for a
// delivered notification of its category, activates it, hands it the notification
// and shows its body.
class NotificationController {
public:
    virtual ~NotificationController() = default;
    virtual void willActivate() {}
    virtual void didDeactivate() {}
    virtual void didReceive(const UNNotification& notification) = 0;
    virtual View body() const = 0;
};

class NotificationControllerHost {
public:
    // A controller class: how to make one and the class-level sash colour.
    struct ControllerClass {
        std::function<std::unique_ptr<NotificationController>()> make;
        Color sashColor = Color::white(0.3);
    };

    // One notification shown in its long look, with the controller that shows it.
    struct LongLook {
        UNNotification notification;
        std::string className;
        Color sashColor;
        std::shared_ptr<NotificationController> controller;
    };

    static NotificationControllerHost& shared();

    // Classes by name, as the application declares them (registering a name again replaces it).
    void registerClass(const std::string& className, ControllerClass controllerClass);
    bool isRegistered(const std::string& className) const { return classes_.count(className) > 0; }
    // The bundle's configuration: the class that shows notifications of `category`.
    void setCategoryClass(const std::string& category, const std::string& className);
    // The name shown in the sash (the application's display name).
    void setApplicationName(std::string name);

    // A new controller of the class configured for `category`; none when no class is
    // configured for it or the configured name is not registered.
    std::unique_ptr<NotificationController> makeController(const std::string& category) const;
    // A new controller of the class registered under `className`; none for an unknown name.
    std::unique_ptr<NotificationController> makeControllerOfClass(const std::string& className) const;

    // Shows `notification` through the controller of its category: made, activated,
    // told of the notification; the previous long look's controller is deactivated.
    // None (and nothing shown) for a category without a controller.
    std::optional<LongLook> present(const UNNotification& notification);
    // Presents each notification `center` delivers from now on that shows: behind the
    // application always, in front as its delegate answered by the time of delivery.
    void observe(UNUserNotificationCenter& center);

    std::optional<LongLook> current() const { return current_; }
    // How many notifications were shown through a controller.
    std::size_t presentedCount() const { return presented_; }

    // The long look as drawn on a watch screen of `screenWidth` points (176: 41 mm,
    // 198: 45 mm): the sash, then the controller's body, top-aligned on black.
    View longLookView(const LongLook& look) const;
    // Drawn at twice the point size; throws std::runtime_error when it cannot be drawn.
    Image renderLongLook(const LongLook& look, double screenWidth, const EnvironmentValues& environment) const;

    // Back to nothing registered, configured or shown (tests).
    void reset();

private:
    NotificationControllerHost() = default;
    std::map<std::string, ControllerClass> classes_;
    std::map<std::string, std::string> categories_;
    std::string applicationName_;
    std::optional<LongLook> current_;
    std::size_t presented_ = 0;
    std::vector<std::pair<UNUserNotificationCenter*, std::uint64_t>> observed_;
};

}  // namespace platform
