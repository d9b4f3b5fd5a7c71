// The migration steps of the store file, from every older schema version to the
// current one. A step runs when the file's version lies below its bound; it visits
// every stored object of its class and writes one field of the new object.
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/Extensions/Colors.hpp"
#include "core/Extensions/TagColors.hpp"
#include "core/Modules/Database/DatabaseStore.hpp"
#include "core/Modules/Database/Tag.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/DefaultsKey.hpp"
#include "platform/foundation/UserDefaults.hpp"

namespace dorvane::Database {

using platform::Migration;
using platform::Object;
using platform::PropertyValue;

namespace {

// The tags that versions before 8 kept out of the health store, in the standard
// preferences of the phone application.
std::vector<std::string> tagIdsNotSyncedToHealth() {
    static const platform::DefaultsKey<std::vector<std::string>> key(
        "SettingsModule.doNotSyncTagIdToHealthKitMindfulness", {}, platform::UserDefaults::standard());
    return key.get();
}

// The old object's id when the file kept it as text.
std::optional<std::string> oldTextId(const Object& oldObject) {
    if (!oldObject.objectSchema().property("id")) return std::nullopt;
    if (auto text = oldObject.value("id").getIf<std::string>()) return *text;
    return std::nullopt;
}

void setOnEvery(Migration& migration, const char* className, const char* field, const PropertyValue& value) {
    migration.enumerateObjects(className, [&](const Object&, Object& newObject) { newObject.setValue(field, value); });
}

}  // namespace

void migrateStore(Migration& migration, std::uint64_t oldSchemaVersion) {
    if (oldSchemaVersion < 2) {
        const std::string deviceId = Settings::deviceId();
        for (const char* className : {"Alive", "Pickup", "Walk", "Focus"})
            setOnEvery(migration, className, "isDeleted", false);
        for (const char* className : {"Alive", "Pickup", "Walk", "Focus"})
            setOnEvery(migration, className, "deviceId", deviceId);
    }
    if (oldSchemaVersion < 3) setOnEvery(migration, "Pickup", "isIgnoredForSleepTime", false);
    if (oldSchemaVersion < 4) {
        setOnEvery(migration, "Focus", "typeString", "countdown");
        setOnEvery(migration, "Focus", "modeString", "easy");
    }
    if (oldSchemaVersion < 8) {
        const std::vector<std::string> notSynced = tagIdsNotSyncedToHealth();
        migration.enumerateObjects("Tag", [&](const Object& oldObject, Object& newObject) {
            auto id = oldTextId(oldObject);
            if (!id) return;
            bool listed = std::find(notSynced.begin(), notSynced.end(), *id) != notSynced.end();
            newObject.setValue("syncToMindfulness", !listed);
        });
    }
    if (oldSchemaVersion < 9) setOnEvery(migration, "Tag", "sort", std::numeric_limits<std::int64_t>::max());
    if (oldSchemaVersion < 10) {
        const PropertyValue typeData = Tag::encode(Settings::defaultFocusType());
        setOnEvery(migration, "Tag", "typeData", typeData);
    }
    if (oldSchemaVersion < 11) {
        // The default tags keep their own colours; every other tag takes the
        // catalogue's colours in turn, in the order the tags are visited.
        const auto& defaults = TagColors::defaultTagColors();
        const auto& catalogue = TagColors::allColors();
        std::size_t counter = 0;
        migration.enumerateObjects("Tag", [&](const Object& oldObject, Object& newObject) {
            platform::Color color;
            auto id = oldTextId(oldObject);
            auto entry = id ? defaults.find(*id) : defaults.end();
            if (entry != defaults.end()) {
                color = entry->second;
            } else {
                color = catalogue[counter % catalogue.size()];
                ++counter;
            }
            newObject.setValue("colorHex", hex(color, false));
        });
        setOnEvery(migration, "Tag", "focusGoalData", std::nullopt);
    }
    if (oldSchemaVersion < 12) setOnEvery(migration, "Focus", "watchName", std::nullopt);
}

}  // namespace dorvane::Database
