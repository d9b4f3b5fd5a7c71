#include "core/Modules/HealthManager/MindfulSessionFocus.hpp"

#include "core/Modules/Database/Focus.hpp"
#include "core/Modules/Database/Tag.hpp"
#include "core/Modules/Logger/Log.hpp"
#include "platform/objectstore/ObjectStore.hpp"

namespace dorvane {

std::optional<MindfulSessionFocus> MindfulSessionFocus::read(const std::string& focusId) {
    try {
        auto focus = platform::ObjectStore::open()->object<Focus>(focusId);
        if (!focus || focus->isDeleted) return std::nullopt;
        return MindfulSessionFocus{focus->tagId, focus->start, focus->end, focus->metadata()};
    } catch (const std::exception& error) {
        log().error([&] { return std::string("Cannot read focus ") + focusId + ": " + error.what(); });
        return std::nullopt;
    }
}

bool MindfulSessionFocus::tagSyncsToMindfulness(const std::string& tagId) {
    try {
        auto tag = platform::ObjectStore::open()->object<Tag>(tagId);
        return tag && !tag->isDeleted && tag->syncToMindfulness;
    } catch (const std::exception& error) {
        log().error([&] { return std::string("Cannot read tag ") + tagId + ": " + error.what(); });
        return false;
    }
}

}  // namespace dorvane
