#include "platform/watch/ComplicationServer.hpp"

namespace platform {

ComplicationServer& ComplicationServer::sharedInstance() {
    static ComplicationServer* server = new ComplicationServer();  // lives as long as the process
    return *server;
}

std::optional<std::vector<Complication>> ComplicationServer::activeComplications() const {
    std::lock_guard lock(mutex_);
    return active_;
}

void ComplicationServer::setActiveComplications(std::optional<std::vector<Complication>> complications) {
    std::lock_guard lock(mutex_);
    active_ = std::move(complications);
}

void ComplicationServer::reloadComplicationDescriptors() {
    std::lock_guard lock(mutex_);
    reloads_.push_back({Reload::Kind::descriptors, {}});
}

void ComplicationServer::reloadTimeline(const Complication& complication) {
    std::lock_guard lock(mutex_);
    reloads_.push_back({Reload::Kind::timeline, complication.identifier});
}

std::vector<ComplicationServer::Reload> ComplicationServer::reloads() const {
    std::lock_guard lock(mutex_);
    return reloads_;
}

void ComplicationServer::clearReloads() {
    std::lock_guard lock(mutex_);
    reloads_.clear();
}

}  // namespace platform
