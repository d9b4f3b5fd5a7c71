#include "watch/complications/ComplicationFocusSession.hpp"

#include "platform/watch/ComplicationServer.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

ComplicationFocusSession::ComplicationFocusSession(WatchFocusTag tag, FocusType focusType,
                                                   std::weak_ptr<FocusSession> session)
    : tag(std::move(tag)), focusType(std::move(focusType)), session(std::move(session)) {}

std::shared_ptr<ComplicationFocusSession>& ComplicationFocusSession::current() {
    static std::shared_ptr<ComplicationFocusSession> record;
    return record;
}

void ComplicationFocusSession::begin(const std::string& tagID, const FocusType& focusType,
                                     std::weak_ptr<FocusSession> session) {
    for (const auto& tag : WatchDatabase::shared().focusTags()) {
        if (tag.tagID != tagID) continue;
        current() = std::make_shared<ComplicationFocusSession>(tag, focusType, std::move(session));
        return;
    }
}

void reloadFocusComplications() {
    auto& server = platform::ComplicationServer::sharedInstance();
    auto active = server.activeComplications();
    if (!active) return;
    for (const auto& complication : *active) {
        if (complication.identifier == "startFocus" || complication.identifier.starts_with("startFocusForTag"))
            server.reloadTimeline(complication);
    }
}

}  // namespace dorvane
