#pragma once
// The watch extension's delegate: starts the phone link and the notification
// delegate at launch, asks the phone for fresh data when active, routes launches
// from complications and intents to the root router, and completes every
// background task at once (the app schedules none). Main thread only.
#include "platform/watch/ExtensionHost.hpp"

namespace dorvane {

class ExtensionDelegate : public platform::ExtensionDelegate {
public:
    void applicationDidFinishLaunching() override;
    void applicationDidBecomeActive() override;
    void applicationWillResignActive() override;
    void handleUserActivity(const std::optional<platform::PlistDictionary>& userInfo) override;
    void handle(const platform::UserActivity& activity, const platform::INInteraction* interaction) override;
    void handle(const std::vector<platform::RefreshBackgroundTask>& tasks) override;
};

// Registers the extension's classes under the names its configuration uses:
// "ExtensionDelegate", "HostingController" and "ComplicationController" with the
// extension host, "NotificationController" with the shared notification
// controller host. Idempotent.
void registerWatchExtensionClasses();
// The configuration of the watch extension, from its bundle's information file.
platform::ExtensionHost::Configuration watchExtensionConfiguration();

}  // namespace dorvane
