#pragma once
// The system's host of a watch extension: it reads the extension's configuration
// (the class names of its delegate, root controller, complication controller and
// notification controllers), makes those objects from the classes registered
// under the names, and drives them as the system does: launch, becoming active,
// resigning active (posting the will-resign-active notification), launches from
// a complication with the launched identifier, user activities continued in the
// app and sets of background tasks, recording each call and each task's
// completion. It runs the root controller's view in a view host whose scene phase
// follows the application's state. Main thread only; the class registry is
// process-wide and thread-safe.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/PropertyList.hpp"
#include "platform/intents/INInteraction.hpp"
#include "platform/intents/UserActivity.hpp"
#include "platform/ui/ViewHost.hpp"

namespace platform {

class ComplicationDataSource;
class NotificationController;

// Posted on the default notification centre when the application stops being the
// active one.
inline constexpr const char* kApplicationWillResignActiveNotification = "WKApplicationWillResignActiveNotification";
// The user-info key of a complication launch: the launched complication's identifier.
inline constexpr const char* kLaunchedComplicationIdentifierKey = "CLKLaunchedComplicationIdentifierKey";

// Any object the host makes by class name.
class ExtensionObject {
public:
    virtual ~ExtensionObject() = default;
};

// A background task handed to the extension. Copies share the task; completing it
// twice is the extension's fault and throws std::logic_error, as the system traps.
class RefreshBackgroundTask {
public:
    enum class Kind { snapshot, applicationRefresh, watchConnectivity, urlSession, relevantShortcut, intentDidRun };
    struct Completion {
        Kind kind = Kind::applicationRefresh;
        bool refreshSnapshot = false;
        // A snapshot task's completion: the state it restored and when its picture goes stale.
        bool restoredDefaultState = false;
        std::optional<Date> estimatedSnapshotExpiration;
        std::optional<PlistDictionary> userInfo;
        bool operator==(const Completion&) const = default;
    };

    explicit RefreshBackgroundTask(Kind kind);
    Kind kind() const { return state_->kind; }
    // Any task but a snapshot's.
    void setTaskCompleted(bool refreshSnapshot);
    // A snapshot task's.
    void setTaskCompleted(bool restoredDefaultState, Date estimatedSnapshotExpiration,
                          std::optional<PlistDictionary> userInfo);
    std::optional<Completion> completion() const;

    static std::string name(Kind kind);
    // Throws std::invalid_argument for an unknown name.
    static Kind kindNamed(const std::string& name);

private:
    struct State {
        Kind kind;
        std::optional<Completion> completion;
    };
    void complete(Completion completion);
    std::shared_ptr<State> state_;
};

// The extension's delegate: what the system calls on it.
class ExtensionDelegate : public ExtensionObject {
public:
    virtual void applicationDidFinishLaunching() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillResignActive() {}
    // A launch from a complication: the launch's user info, none when the system gave none.
    virtual void handleUserActivity(const std::optional<PlistDictionary>& userInfo) { (void)userInfo; }
    // A user activity continued in the app; `interaction` is the intent the person ran, if any.
    virtual void handle(const UserActivity& activity, const INInteraction* interaction) {
        (void)activity;
        (void)interaction;
    }
    // Every task must be completed; the default completes each without a snapshot.
    virtual void handle(const std::vector<RefreshBackgroundTask>& tasks);
};

// The root controller: the view of the extension's interface.
class HostingController : public ExtensionObject {
public:
    virtual View body() = 0;
};

// The complication controller: the host makes it at launch and hands its data
// source to the shared complication server.
class ComplicationControllerObject : public ExtensionObject {
public:
    explicit ComplicationControllerObject(std::shared_ptr<ComplicationDataSource> dataSource);
    const std::shared_ptr<ComplicationDataSource>& dataSource() const { return dataSource_; }

private:
    std::shared_ptr<ComplicationDataSource> dataSource_;
};

// A notification controller as the host holds it for its category.
class NotificationControllerObject : public ExtensionObject {
public:
    explicit NotificationControllerObject(std::shared_ptr<NotificationController> controller);
    const std::shared_ptr<NotificationController>& controller() const { return controller_; }

private:
    std::shared_ptr<NotificationController> controller_;
};

class ExtensionHost {
public:
    struct Configuration {
        std::string delegateClass;
        std::string rootControllerClass;
        std::optional<std::string> complicationControllerClass;
        std::map<std::string, std::string> notificationControllerClasses;  // by notification category

        // From the bundle's information dictionary: "ExtensionDelegateClass",
        // "RootControllerClass", "ComplicationControllerClass" and
        // "NotificationControllerClasses" (category → class). Throws
        // std::runtime_error when the delegate or root controller is not named, or
        // when the complication class or a notification entry is there but is no
        // class name.
        static Configuration fromInfoDictionary(const PlistDictionary& info);
    };

    using Factory = std::function<std::shared_ptr<ExtensionObject>()>;
    // Makes a notification controller of a configured class name (none when it knows no such class).
    using NotificationControllerFactory = std::function<std::shared_ptr<ExtensionObject>(const std::string& className)>;

    // The class registry: a class name and how to make an object of it.
    static void registerClass(const std::string& name, Factory make);
    static bool isRegistered(const std::string& name);

    // Makes nothing yet; `canvas` and `environment` are the interface's.
    ExtensionHost(Configuration configuration, Size canvas, EnvironmentValues environment);
    ~ExtensionHost();
    ExtensionHost(const ExtensionHost&) = delete;
    ExtensionHost& operator=(const ExtensionHost&) = delete;

    const Configuration& configuration() const { return configuration_; }

    // Makes the delegate, the root controller and the complication controller (whose
    // data source becomes the shared complication server's), shows each configured
    // notification category through its class in the shared notification controller
    // host, tells the delegate that launching finished, then activates. A launch
    // from a complication or an activity launches first if needed, hands the
    // delegate its user info or activity, then activates. Throws
    // std::runtime_error, having changed nothing, when a configured class is not
    // registered or makes an object of the wrong kind; a second launch does nothing.
    void launch();
    // The application comes to the front / stops being the active one / goes behind.
    void activate();
    void resignActive();
    void enterBackground();

    // The person tapped a complication: a launch with its identifier as user info.
    void launchFromComplication(const std::string& identifier);
    // A launch whose user info the system gives as it is (possibly none).
    void launchWithUserInfo(const std::optional<PlistDictionary>& userInfo);
    void continueUserActivity(const UserActivity& activity, const std::optional<INInteraction>& interaction);
    // Hands the delegate the set of tasks; returns them, each with its completion (none: left incomplete).
    std::vector<RefreshBackgroundTask> runBackgroundTasks(const std::vector<RefreshBackgroundTask::Kind>& kinds);

    // The seam for the notification controllers: the maker of a configured class.
    // Without one, controllers are those the shared notification controller host
    // makes of the class, and launching requires every configured class there.
    void setNotificationControllerFactory(NotificationControllerFactory make);
    // The controller for a notification category, made from its configured class;
    // none when the category has no class or nothing makes it.
    std::shared_ptr<ExtensionObject> notificationController(const std::string& category);

    ExtensionDelegate& delegate();
    HostingController& rootController();
    // None when the configuration names none.
    std::shared_ptr<ComplicationControllerObject> complicationController();
    // The interface: the root controller's body in a view host.
    ViewHost& interface();

    // Every call made on the delegate, oldest first ("applicationDidFinishLaunching",
    // "applicationDidBecomeActive", "applicationWillResignActive",
    // "handleUserActivity <identifier>", "handle activity <type>", "handle tasks <n>").
    const std::vector<std::string>& calls() const { return calls_; }

private:
    static std::shared_ptr<ExtensionObject> make(const std::string& name);
    // Makes the objects and tells the delegate that launching finished (once).
    void start();
    void requireLaunched() const;
    void setScenePhase(ScenePhase phase);

    Configuration configuration_;
    Size canvas_;
    EnvironmentValues environment_;
    std::shared_ptr<ExtensionDelegate> delegate_;
    std::shared_ptr<HostingController> root_;
    std::shared_ptr<ComplicationControllerObject> complication_;
    std::unique_ptr<ViewHost> interface_;
    NotificationControllerFactory notificationFactory_;
    std::map<std::string, std::shared_ptr<ExtensionObject>> notificationControllers_;
    std::vector<std::string> calls_;
    bool active_ = false;
};

}  // namespace platform
