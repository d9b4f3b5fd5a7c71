#include "platform/watch/ComplicationServer.hpp"

#include <algorithm>

#include "platform/foundation/ProcessReset.hpp"
#include "platform/watch/ComplicationDataSource.hpp"

namespace platform {

ComplicationServer& ComplicationServer::sharedInstance() {
    static ComplicationServer* server = [] {
        auto* made = new ComplicationServer();  // lives as long as the process
        // A fresh process: no complication active, no data source, nothing reloaded or shown.
        ProcessReset::add([made] {
            std::shared_ptr<ComplicationDataSource> dataSource;
            {
                std::lock_guard lock(made->mutex_);
                made->active_.reset();
                made->reloads_.clear();
                dataSource = std::move(made->dataSource_);
                made->descriptors_.reset();
                made->entries_.clear();
            }
        });
        return made;
    }();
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
    std::shared_ptr<ComplicationDataSource> source;
    {
        std::lock_guard lock(mutex_);
        reloads_.push_back({Reload::Kind::descriptors, {}});
        source = dataSource_;
    }
    if (!source) return;
    source->getComplicationDescriptors([&](const std::vector<ComplicationDescriptor>& descriptors) {
        std::lock_guard lock(mutex_);
        descriptors_ = descriptors;
    });
}

void ComplicationServer::reloadTimeline(const Complication& complication) {
    std::shared_ptr<ComplicationDataSource> source;
    {
        std::lock_guard lock(mutex_);
        reloads_.push_back({Reload::Kind::timeline, complication.identifier});
        source = dataSource_;
    }
    if (!source) return;
    source->getCurrentTimelineEntry(complication, [&](const std::optional<ComplicationTimelineEntry>& entry) {
        std::lock_guard lock(mutex_);
        auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const auto& kept) { return kept.first == complication; });
        if (found != entries_.end()) entries_.erase(found);
        if (entry) entries_.emplace_back(complication, *entry);
    });
}

std::vector<ComplicationServer::Reload> ComplicationServer::reloads() const {
    std::lock_guard lock(mutex_);
    return reloads_;
}

void ComplicationServer::clearReloads() {
    std::lock_guard lock(mutex_);
    reloads_.clear();
}

void ComplicationServer::setDataSource(std::shared_ptr<ComplicationDataSource> dataSource) {
    std::lock_guard lock(mutex_);
    dataSource_ = std::move(dataSource);
    descriptors_.reset();
    entries_.clear();
}

std::shared_ptr<ComplicationDataSource> ComplicationServer::dataSource() const {
    std::lock_guard lock(mutex_);
    return dataSource_;
}

std::optional<std::vector<ComplicationDescriptor>> ComplicationServer::descriptors() const {
    std::lock_guard lock(mutex_);
    return descriptors_;
}

std::optional<ComplicationTimelineEntry> ComplicationServer::currentEntry(const Complication& complication) const {
    std::lock_guard lock(mutex_);
    for (const auto& [kept, entry] : entries_)
        if (kept == complication) return entry;
    return std::nullopt;
}

}  // namespace platform
