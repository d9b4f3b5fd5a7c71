#include "platform/watch/ExtensionHost.hpp"

#include <stdexcept>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/watch/ComplicationDataSource.hpp"
#include "platform/watch/ComplicationServer.hpp"
#include "platform/watch/NotificationControllerHost.hpp"
#include "platform/watch/WatchApplication.hpp"

namespace platform {

// ---- Background tasks

RefreshBackgroundTask::RefreshBackgroundTask(Kind kind) : state_(std::make_shared<State>(State{kind, std::nullopt})) {}

void RefreshBackgroundTask::complete(Completion completion) {
    if (state_->completion) throw std::logic_error("background task " + name(state_->kind) + " completed twice");
    state_->completion = std::move(completion);
}

void RefreshBackgroundTask::setTaskCompleted(bool refreshSnapshot) {
    Completion completion;
    completion.kind = state_->kind;
    completion.refreshSnapshot = refreshSnapshot;
    complete(std::move(completion));
}

void RefreshBackgroundTask::setTaskCompleted(bool restoredDefaultState, Date estimatedSnapshotExpiration,
                                             std::optional<PlistDictionary> userInfo) {
    if (state_->kind != Kind::snapshot)
        throw std::logic_error("a snapshot completion for a " + name(state_->kind) + " task");
    Completion completion;
    completion.kind = state_->kind;
    completion.restoredDefaultState = restoredDefaultState;
    completion.estimatedSnapshotExpiration = estimatedSnapshotExpiration;
    completion.userInfo = std::move(userInfo);
    complete(std::move(completion));
}

std::optional<RefreshBackgroundTask::Completion> RefreshBackgroundTask::completion() const {
    return state_->completion;
}

namespace {
const std::vector<std::pair<RefreshBackgroundTask::Kind, std::string>>& kindNames() {
    using K = RefreshBackgroundTask::Kind;
    static const std::vector<std::pair<K, std::string>> names = {
        {K::snapshot, "snapshot"},         {K::applicationRefresh, "application"},
        {K::watchConnectivity, "connectivity"}, {K::urlSession, "urlSession"},
        {K::relevantShortcut, "relevantShortcut"}, {K::intentDidRun, "intentDidRun"}};
    return names;
}
}  // namespace

std::string RefreshBackgroundTask::name(Kind kind) {
    for (const auto& [k, text] : kindNames())
        if (k == kind) return text;
    return "unknown";
}

RefreshBackgroundTask::Kind RefreshBackgroundTask::kindNamed(const std::string& text) {
    for (const auto& [k, name] : kindNames())
        if (name == text) return k;
    throw std::invalid_argument("no background task named \"" + text + "\"");
}

void ExtensionDelegate::handle(const std::vector<RefreshBackgroundTask>& tasks) {
    for (auto task : tasks) task.setTaskCompleted(false);
}

ComplicationControllerObject::ComplicationControllerObject(std::shared_ptr<ComplicationDataSource> dataSource)
    : dataSource_(std::move(dataSource)) {
    if (!dataSource_) throw std::invalid_argument("a complication controller needs a data source");
}

NotificationControllerObject::NotificationControllerObject(std::shared_ptr<NotificationController> controller)
    : controller_(std::move(controller)) {
    if (!controller_) throw std::invalid_argument("a notification controller object needs a controller");
}

// ---- Configuration and the class registry

ExtensionHost::Configuration ExtensionHost::Configuration::fromInfoDictionary(const PlistDictionary& info) {
    auto className = [](const PropertyList& value) -> std::optional<std::string> {
        if (!value.stringValue() || value.stringValue()->empty()) return std::nullopt;
        return *value.stringValue();
    };
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = info.find(key);
        return it == info.end() ? std::nullopt : className(it->second);
    };
    Configuration configuration;
    auto delegate = text("ExtensionDelegateClass");
    auto root = text("RootControllerClass");
    if (!delegate || !root)
        throw std::runtime_error("the extension's configuration names no delegate or no root controller class");
    configuration.delegateClass = *delegate;
    configuration.rootControllerClass = *root;
    if (info.count("ComplicationControllerClass")) {
        configuration.complicationControllerClass = text("ComplicationControllerClass");
        if (!configuration.complicationControllerClass)
            throw std::runtime_error("the extension's \"ComplicationControllerClass\" is no class name");
    }
    if (auto it = info.find("NotificationControllerClasses"); it != info.end()) {
        if (!it->second.dictionaryValue())
            throw std::runtime_error(
                "the extension's \"NotificationControllerClasses\" is no dictionary of categories and classes");
        for (const auto& [category, value] : *it->second.dictionaryValue()) {
            auto name = className(value);
            if (category.empty() || !name)
                throw std::runtime_error("the extension's \"NotificationControllerClasses\" names no class for \"" +
                                         category + "\"");
            configuration.notificationControllerClasses[category] = *name;
        }
    }
    return configuration;
}

namespace {
std::mutex registryMutex;
std::map<std::string, ExtensionHost::Factory>& registry() {
    static std::map<std::string, ExtensionHost::Factory> classes;
    return classes;
}
}  // namespace

void ExtensionHost::registerClass(const std::string& name, Factory make) {
    std::lock_guard lock(registryMutex);
    registry()[name] = std::move(make);
}

bool ExtensionHost::isRegistered(const std::string& name) {
    std::lock_guard lock(registryMutex);
    return registry().count(name) > 0;
}

std::shared_ptr<ExtensionObject> ExtensionHost::make(const std::string& name) {
    Factory factory;
    {
        std::lock_guard lock(registryMutex);
        auto it = registry().find(name);
        if (it == registry().end()) throw std::runtime_error("no class registered under \"" + name + "\"");
        factory = it->second;
    }
    auto object = factory();
    if (!object) throw std::runtime_error("the class \"" + name + "\" made nothing");
    return object;
}

// ---- The host

ExtensionHost::ExtensionHost(Configuration configuration, Size canvas, EnvironmentValues environment)
    : configuration_(std::move(configuration)), canvas_(canvas), environment_(std::move(environment)) {}

ExtensionHost::~ExtensionHost() = default;

void ExtensionHost::requireLaunched() const {
    if (!delegate_) throw std::logic_error("the extension has not been launched");
}

void ExtensionHost::launch() {
    start();
    activate();
}

void ExtensionHost::start() {
    if (delegate_) return;
    auto delegate = std::dynamic_pointer_cast<ExtensionDelegate>(make(configuration_.delegateClass));
    if (!delegate) throw std::runtime_error("\"" + configuration_.delegateClass + "\" is no extension delegate");
    auto root = std::dynamic_pointer_cast<HostingController>(make(configuration_.rootControllerClass));
    if (!root) throw std::runtime_error("\"" + configuration_.rootControllerClass + "\" is no hosting controller");
    std::shared_ptr<ComplicationControllerObject> complication;
    if (const auto& name = configuration_.complicationControllerClass) {
        complication = std::dynamic_pointer_cast<ComplicationControllerObject>(make(*name));
        if (!complication) throw std::runtime_error("\"" + *name + "\" is no complication controller");
    }
    auto& notifications = NotificationControllerHost::shared();
    if (!notificationFactory_) {
        for (const auto& [category, name] : configuration_.notificationControllerClasses)
            if (!notifications.isRegistered(name))
                throw std::runtime_error("no notification controller class registered under \"" + name +
                                         "\" (category \"" + category + "\")");
        notificationFactory_ = [](const std::string& name) -> std::shared_ptr<ExtensionObject> {
            std::shared_ptr<NotificationController> controller =
                NotificationControllerHost::shared().makeControllerOfClass(name);
            if (!controller) return nullptr;
            return std::make_shared<NotificationControllerObject>(std::move(controller));
        };
    }
    // Everything is made: only now does the launch change what the system holds.
    for (const auto& [category, name] : configuration_.notificationControllerClasses)
        notifications.setCategoryClass(category, name);
    if (complication) ComplicationServer::sharedInstance().setDataSource(complication->dataSource());
    delegate_ = std::move(delegate);
    root_ = std::move(root);
    complication_ = std::move(complication);

    calls_.push_back("applicationDidFinishLaunching");
    delegate_->applicationDidFinishLaunching();
    auto controller = root_;
    environment_.scenePhase = ScenePhase::active;
    interface_ = std::make_unique<ViewHost>([controller] { return controller->body(); }, canvas_, environment_);
}

void ExtensionHost::setScenePhase(ScenePhase phase) {
    environment_.scenePhase = phase;
    if (interface_) interface_->setEnvironment(environment_);
}

void ExtensionHost::activate() {
    requireLaunched();
    if (active_) return;
    active_ = true;
    WatchApplication::shared().setApplicationState(WatchApplication::State::active);
    calls_.push_back("applicationDidBecomeActive");
    delegate_->applicationDidBecomeActive();
    setScenePhase(ScenePhase::active);
}

void ExtensionHost::resignActive() {
    requireLaunched();
    if (!active_) return;
    active_ = false;
    WatchApplication::shared().setApplicationState(WatchApplication::State::inactive);
    calls_.push_back("applicationWillResignActive");
    delegate_->applicationWillResignActive();
    NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification);
    setScenePhase(ScenePhase::inactive);
}

void ExtensionHost::enterBackground() {
    requireLaunched();
    resignActive();
    WatchApplication::shared().setApplicationState(WatchApplication::State::background);
    setScenePhase(ScenePhase::background);
}

void ExtensionHost::launchFromComplication(const std::string& identifier) {
    launchWithUserInfo(PlistDictionary{{kLaunchedComplicationIdentifierKey, identifier}});
}

void ExtensionHost::launchWithUserInfo(const std::optional<PlistDictionary>& userInfo) {
    start();
    std::string identifier = "-";
    if (userInfo)
        if (auto it = userInfo->find(kLaunchedComplicationIdentifierKey);
            it != userInfo->end() && it->second.stringValue())
            identifier = *it->second.stringValue();
    calls_.push_back("handleUserActivity " + identifier);
    delegate_->handleUserActivity(userInfo);
    activate();
    if (interface_) interface_->update();
}

void ExtensionHost::continueUserActivity(const UserActivity& activity,
                                         const std::optional<INInteraction>& interaction) {
    start();
    calls_.push_back("handle activity " + activity.activityType());
    delegate_->handle(activity, interaction ? &*interaction : nullptr);
    activate();
    if (interface_) interface_->update();
}

std::vector<RefreshBackgroundTask> ExtensionHost::runBackgroundTasks(
    const std::vector<RefreshBackgroundTask::Kind>& kinds) {
    launch();
    std::vector<RefreshBackgroundTask> tasks;
    for (auto kind : kinds) tasks.emplace_back(kind);
    calls_.push_back("handle tasks " + std::to_string(tasks.size()));
    delegate_->handle(tasks);
    return tasks;
}

void ExtensionHost::setNotificationControllerFactory(NotificationControllerFactory make) {
    notificationFactory_ = std::move(make);
}

std::shared_ptr<ExtensionObject> ExtensionHost::notificationController(const std::string& category) {
    if (auto it = notificationControllers_.find(category); it != notificationControllers_.end()) return it->second;
    auto named = configuration_.notificationControllerClasses.find(category);
    if (named == configuration_.notificationControllerClasses.end() || !notificationFactory_) return nullptr;
    auto controller = notificationFactory_(named->second);
    if (controller) notificationControllers_[category] = controller;
    return controller;
}

ExtensionDelegate& ExtensionHost::delegate() {
    requireLaunched();
    return *delegate_;
}

HostingController& ExtensionHost::rootController() {
    requireLaunched();
    return *root_;
}

std::shared_ptr<ComplicationControllerObject> ExtensionHost::complicationController() {
    requireLaunched();
    return complication_;
}

ViewHost& ExtensionHost::interface() {
    requireLaunched();
    return *interface_;
}

}  // namespace platform
