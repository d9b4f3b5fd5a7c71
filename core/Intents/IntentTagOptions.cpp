/*
 * Builds the Siri tag options from IntentDatabase's stored tag list, passing an absent list on as
 * none.
 */
#include "core/Intents/IntentTagOptions.hpp"

#include "shared/WidgetDatabase.hpp"

namespace dorvane {

std::optional<std::vector<IntentTag>> intentTagOptions() {
    auto tags = IntentDatabase::tags();
    // A missing list stays none; an empty list gives an empty vector.
    if (!tags) return std::nullopt;
    std::vector<IntentTag> options;
    options.reserve(tags->size());
    for (const auto& tag : *tags) options.emplace_back(tag.id, tag.title);
    return options;
}

}  // namespace dorvane
