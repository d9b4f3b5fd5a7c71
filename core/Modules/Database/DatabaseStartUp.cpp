// Start-up of the store, the observation of focus and tag records and the intent
// tag list they keep current.
#include <exception>
#include <memory>

#include "core/Modules/CloudService/CloudService.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Database/DatabaseInternal.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "shared/WidgetDatabase.hpp"
#include "shared/WidgetKind.hpp"

namespace dorvane::Database {

namespace {

struct Observations {
    std::unique_ptr<platform::NotificationToken> focuses;
    std::unique_ptr<platform::NotificationToken> tags;
};

Observations& observations() {  // main thread only; never destroyed
    static auto* instance = new Observations;
    return *instance;
}

}  // namespace

void observeFocusAndTagDataChanges() {
    auto store = detail::openStore();
    auto focuses = store->objects<Focus>().filter("isDeleted != true").observe([](const platform::ResultsChange&) {
        notifyFocusesChanged();
    });
    auto tags = store->objects<Tag>().filter("isDeleted != true").observe([](const platform::ResultsChange&) {
        notifyFocusesChanged();
        platform::DispatchQueue::main()->async([] {
            try {
                updateTagsDisplayInIntent();
            } catch (const std::exception&) {
                // The list keeps its previous content until the next change.
            }
        });
    });
    // Replacing a token ends the observation it kept.
    observations().focuses = std::move(focuses);
    observations().tags = std::move(tags);
}

void updateTagsDisplayInIntent() {
    auto store = detail::openStore();
    std::vector<WidgetTag> list;
    for (const Tag& tag : store->objects<Tag>()
                              .filter("isDeleted != true && isArchived == false && isDefault == false")
                              .sorted("created", false)
                              .records<Tag>()) {
        // A record without id or title cannot stand in the list.
        if (!tag.id || !tag.title) continue;
        std::optional<WidgetFocusGoal> goal;
        if (auto focusGoal = tag.focusGoal()) goal = focusGoal->toWidgetFocusGoal();
        list.emplace_back(*tag.id, *tag.title, tag.emoji, goal, tag.type(), tag.isDefault);
    }
    IntentDatabase::setTags(list);
    if (platform::SystemInfo::isAtLeast(14)) WidgetCenter::refreshFocusWidget();
}

void start() {
    configureStore();
    testStore();
    CloudService::start();
    setupStoreData();
    queue().safeSync([] { clearStoreDatabase(); });
    setupRefreshEventsOfTodayTimer();
    observeFocusAndTagDataChanges();
    updateTagsDisplayInIntent();
}

}  // namespace dorvane::Database
