// The watch's end of the link to the phone: set-up, the send gate, the six
// messages, the queue of finished sessions and the application of what the phone
// sends. Everything the session reports is moved to the main queue first. The
// store is never released, so the closures handed to the session may hold it.
#include <iostream>
#include <set>

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/watch/ComplicationServer.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

namespace {
void console(const std::string& line) {
    std::cout << line << std::endl;
}
void onMain(std::function<void()> block) {
    platform::DispatchQueue::main()->async(std::move(block));
}
}  // namespace

void WatchDatabase::setupSession() {
    console("setup session");
    if (!platform::WCSession::isSupported()) return;
    session_.setDelegate(this);
    session_.activate();
    console("setup session succeed");
}

bool WatchDatabase::canSend() {
    return session_.activationState() == platform::WCSessionActivationState::activated && session_.isReachable();
}

void WatchDatabase::send(const platform::PlistDictionary& message,
                         std::function<void(const platform::PlistDictionary&)> reply,
                         std::function<void(const std::string&)> error) {
    ++activity_.messagesSent;
    session_.sendMessage(message, std::move(reply), [this, error = std::move(error)](const std::string& why) {
        onMain([this, error, why] {
            ++activity_.sendErrors;
            if (error) error(why);
        });
    });
}

void WatchDatabase::sendNeedsRefreshMessage() {
    if (!canSend()) return;
    ++activity_.refreshRequests;
    send(
        {{"Watch.NeedsRefreshData", true}}, [](const platform::PlistDictionary&) {},
        [](const std::string& why) { console(why); });
}

bool WatchDatabase::handleWatchFocus(const WatchFocus& focus) {
    const bool kept =
        focus_.focusesWatingForSync.modify([&](std::vector<WatchFocus>& queue) { queue.push_back(focus); });
    if (!kept) console("a finished session could not be kept in the store");
    syncWatchFocusesIfExist();
    return kept;
}

void WatchDatabase::syncWatchFocusesIfExist() {
    if (session_.activationState() != platform::WCSessionActivationState::activated) return;
    const std::vector<WatchFocus> queue = focus_.focusesWatingForSync.wrappedValue();
    if (queue.empty()) return;
    platform::PlistArray sessions;
    std::set<std::string> sentIDs;
    for (const auto& focus : queue) {
        sessions.emplace_back(focus.rawValue());
        if (focus.id) sentIDs.insert(*focus.id);
    }
    platform::PlistDictionary message{{"Watch.watchFocusesToSync", sessions},
                                      {"Watch.watchFocusesSyncID", platform::UUID::make().uuidString()}};
    if (!session_.isReachable()) return;
    send(
        message,
        [this, sentIDs](const platform::PlistDictionary&) {
            onMain([this, sentIDs] {
                ++activity_.syncReplies;
                // Only what this message carried leaves; a session that joined meanwhile stays.
                focus_.focusesWatingForSync.modify([&](std::vector<WatchFocus>& waiting) {
                    std::erase_if(waiting, [&](const WatchFocus& f) { return f.id && sentIDs.count(*f.id); });
                });
                sendNeedsRefreshMessage();
            });
        },
        nullptr);
}

void WatchDatabase::syncTag(const std::string& tagID, const FocusType& focusType) {
    if (!canSend()) return;
    send(
        {{"Watch.needsSyncTag", tagID}, {"focusType", focusType.toJSON()}},
        [this](const platform::PlistDictionary&) {
            onMain([this] {
                ++activity_.tagReplies;
                sendNeedsRefreshMessage();
            });
        },
        nullptr);
}

void WatchDatabase::syncScreenTimeGoal() {
    if (!canSend()) return;
    send({{"Watch.needsSyncScreenTimeGoal", settings_.screenTimeGoal.wrappedValue()}}, nullptr, nullptr);
}

void WatchDatabase::syncPickupGoal() {
    if (!canSend()) return;
    send({{"Watch.needsSyncPickupGoal", static_cast<long long>(settings_.pickupGoal.wrappedValue())}}, nullptr,
         nullptr);
}

void WatchDatabase::syncSleepTimeGoal() {
    if (!canSend()) return;
    send({{"Watch.needsSyncSleepTimeGoal", settings_.sleepTimeGoal.wrappedValue()}}, nullptr, nullptr);
}

void WatchDatabase::applyReceivedData(const platform::PlistDictionary& dictionary) {
    Module* modules[] = {&screenTime_, &focus_, &settings_};  // screen time, focus, settings
    for (Module* module : modules) {
        auto found = dictionary.find(module->moduleKey());
        if (found == dictionary.end()) continue;
        if (const auto* payload = found->second.dictionaryValue()) module->saveModuleData(*payload);
    }
    auto& server = platform::ComplicationServer::sharedInstance();
    if (auto active = server.activeComplications()) {
        for (const auto& complication : *active) server.reloadTimeline(complication);
    }
    ++activity_.dictionariesApplied;
}

void WatchDatabase::sessionActivationDidComplete(platform::WCSession&, platform::WCSessionActivationState,
                                                 const std::optional<std::string>&) {
    onMain([this] { ++activity_.activations; });
}

void WatchDatabase::sessionDidReceiveMessage(platform::WCSession&, const platform::PlistDictionary& message,
                                             ReplyHandler) {
    // The watch never answers the phone: the reply handler is dropped unanswered.
    onMain([this, message] { applyReceivedData(message); });
}

void WatchDatabase::sessionDidReceiveUserInfo(platform::WCSession&, const platform::PlistDictionary& userInfo) {
    onMain([this, userInfo] { applyReceivedData(userInfo); });
}

void WatchDatabase::sessionDidReceiveApplicationContext(platform::WCSession&,
                                                        const platform::PlistDictionary& context) {
    onMain([this, context] { applyReceivedData(context); });
}

}  // namespace dorvane
