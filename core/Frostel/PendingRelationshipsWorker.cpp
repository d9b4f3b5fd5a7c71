/*
 * Keeps the list links whose targets are not stored yet and, on each pass, appends the targets
 * that now exist to their owner's list property in a store write. addPendingElement only records
 * an entry; resolvePendingElements does the work as one job on the shared background worker. An
 * entry leaves the map only when its owner is gone or its link has been written.
 */
#include "core/Frostel/PendingRelationshipsWorker.hpp"

#include "core/Frostel/BackgroundWorker.hpp"
#include "core/Modules/Logger/Log.hpp"

namespace dorvane {

void PendingRelationships::addPendingElement(const platform::PropertyValue& primaryKey, const std::string& propertyName,
                                             const platform::Object& owner) {
    // The owner is kept as class name and primary key, not as an object, so each pass looks it up
    // fresh in the store.
    pending_[primaryKey.description()] = Entry{primaryKey, propertyName, owner.className(), owner.primaryKey()};
}

void PendingRelationships::resolvePendingElements() {
    // Without a store or with nothing pending, no job is scheduled.
    if (!store_ || pending_.empty()) return;
    BackgroundWorker::shared().run([this] {
        // Looping over a copy lets pending_.erase run inside the loop without breaking the
        // iteration.
        auto entries = pending_;
        for (const auto& [id, entry] : entries) {
            std::optional<platform::Object> owner;
            // A lookup that throws is treated like a missing owner, so the entry is dropped.
            try {
                owner = store_->object(entry.ownerClassName, entry.ownerKey);
            } catch (const std::exception&) {
            }
            if (!owner) {
                // The owner is gone from the store: nothing can ever be linked to it.
                pending_.erase(id);
                continue;
            }
            const platform::Property* property = owner->objectSchema().property(entry.propertyName);
            if (!property || property->linkTargetClassName() != elementClassName()) return;
            // The target is not stored yet, so the entry stays for a later pass.
            if (!store_->object(elementClassName(), entry.targetKey)) continue;
            platform::PropertyValue list = owner->value(entry.propertyName);
            // The key is appended only when the types match: a string list with a string key, or
            // an int64 list with an int64 key. For example, list ["a"] and key "b" give ["a","b"].
            if (auto keys = list.getIf<std::vector<std::string>>(); keys && entry.targetKey.getIf<std::string>()) {
                auto extended = *keys;
                extended.push_back(*entry.targetKey.getIf<std::string>());
                list = extended;
            } else if (auto numbers = list.getIf<std::vector<std::int64_t>>();
                       numbers && entry.targetKey.getIf<std::int64_t>()) {
                auto extended = *numbers;
                extended.push_back(*entry.targetKey.getIf<std::int64_t>());
                list = extended;
            } else {
                return;
            }
            try {
                // Every observer hears of it, the owner's sync object included.
                store_->write([&] { store_->setValue(*owner, entry.propertyName, list); });
            } catch (const std::exception& error) {
                // Nothing was written; the entry waits for the next pass.
                log().error("☁️ Linking a pending element failed: " + std::string(error.what()));
                return;
            }
            pending_.erase(id);
        }
    });
}

}  // namespace dorvane
