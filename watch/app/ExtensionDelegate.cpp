#include "watch/app/ExtensionDelegate.hpp"

#include "core/Intents/Intents.hpp"
#include "platform/foundation/BundleInfo.hpp"
#include "platform/watch/ComplicationServer.hpp"
#include "platform/watch/NotificationControllerHost.hpp"
#include "watch/app/ContentView.hpp"
#include "watch/app/ContentViewRouter.hpp"
#include "watch/app/NotificationController.hpp"
#include "watch/app/WatchStrings.hpp"
#include "watch/complications/ComplicationController.hpp"
#include "watch/focus/FocusRootPages.hpp"
#include "watch/focus/WatchNotificationCenter.hpp"
#include "watch/store/WatchDatabase.hpp"
#include "watch/store/WatchFocusTag.hpp"

namespace dorvane {

namespace {
constexpr const char* kStartFocusForTag = "startFocusForTag";
// What the system takes for "never": the snapshot does not go stale.
constexpr platform::Date kDistantFuture{63113904000.0};
}  // namespace

void ExtensionDelegate::applicationDidFinishLaunching() {
    WatchDatabase::shared().setupSession();
    auto& notifications = WatchNotificationCenter::shared();
    notifications.center().setDelegate(&notifications);
}

void ExtensionDelegate::applicationDidBecomeActive() {
    WatchDatabase::shared().sendNeedsRefreshMessage();
    WatchDatabase::shared().syncWatchFocusesIfExist();
}

void ExtensionDelegate::applicationWillResignActive() {}

void ExtensionDelegate::handleUserActivity(const std::optional<platform::PlistDictionary>& userInfo) {
    if (!userInfo) return;
    auto entry = userInfo->find(platform::kLaunchedComplicationIdentifierKey);
    if (entry == userInfo->end() || !entry->second.stringValue()) return;
    const std::string identifier = *entry->second.stringValue();
    auto router = ContentViewRouter::shared();
    if (identifier == "screenTime" || identifier == "pickups" || identifier == "sleepTime") {
        router->showScreenTimePage();
    } else if (identifier == "startFocus" || identifier == "recentFocus") {
        router->showFocusPage();
    } else if (identifier.rfind(kStartFocusForTag, 0) == 0) {
        std::optional<std::string> tagID;
        if (auto active = platform::ComplicationServer::sharedInstance().activeComplications())
            for (const auto& complication : *active) {
                if (complication.identifier != identifier) continue;
                if (auto tag = complication.userInfo.find("tagID");
                    tag != complication.userInfo.end() && tag->second.stringValue())
                    tagID = *tag->second.stringValue();
                break;
            }
        if (tagID)
            router->startFocus(*tagID);
        else
            router->showFocusPage();
    }
}

void ExtensionDelegate::handle(const platform::UserActivity& activity, const platform::INInteraction* interaction) {
    auto router = ContentViewRouter::shared();
    const std::string& type = activity.activityType();
    if (type == "ViewScreenTimeWidgetIntent") {
        if (router->showScreenTimePage()) router->navigator->setPushScreenTimeProperty(ScreenTimeProperty::screenTime);
    } else if (type == "ScreenTimeOfDaysConfigurationIntent") {
        if (!interaction || interaction->intentClassName() != ScreenTimeOfDaysConfigurationIntent::intentClassName)
            return;
        ScreenTimeOfDaysConfigurationIntent intent;
        try {
            intent.restore(interaction->intentArchive());
        } catch (const std::exception&) {
            return;
        }
        auto items = intent.chartItems();
        if (!items || items->empty()) return;
        auto dataID = items->front().dataID();
        if (!dataID) return;
        auto property = ScreenTimeProperty::fromRawValue(*dataID);
        if (!property) return;
        if (router->showScreenTimePage()) router->navigator->setPushScreenTimeProperty(*property);
    } else if (type == "StartToFocusIntent") {
        if (!interaction || interaction->intentClassName() != StartToFocusIntent::intentClassName) return;
        StartToFocusIntent intent;
        try {
            intent.restore(interaction->intentArchive());
        } catch (const std::exception&) {
            return;
        }
        auto tag = intent.tag();
        router->startFocus(tag && tag->identifier() ? *tag->identifier() : WatchFocusTag::noTag().tagID);
    }
}

void ExtensionDelegate::handle(const std::vector<platform::RefreshBackgroundTask>& tasks) {
    for (auto task : tasks) {
        if (task.kind() == platform::RefreshBackgroundTask::Kind::snapshot)
            task.setTaskCompleted(true, kDistantFuture, std::nullopt);
        else
            task.setTaskCompleted(false);
    }
}

void registerWatchExtensionClasses() {
    platform::ExtensionHost::registerClass("ExtensionDelegate", [] { return std::make_shared<ExtensionDelegate>(); });
    platform::ExtensionHost::registerClass("HostingController", [] { return std::make_shared<HostingController>(); });
    platform::ExtensionHost::registerClass(ComplicationController::className, [] {
        return std::make_shared<platform::ComplicationControllerObject>(std::make_shared<ComplicationController>());
    });
    NotificationController::registerWith(platform::NotificationControllerHost::shared());
    installFocusScreens();
}

platform::ExtensionHost::Configuration watchExtensionConfiguration() {
    return platform::ExtensionHost::Configuration::fromInfoDictionary(
        platform::BundleInfo::infoDictionary(ostrevinBundle()));
}

}  // namespace dorvane
