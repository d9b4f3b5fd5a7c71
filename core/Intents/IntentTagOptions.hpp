#pragma once
// The tag options of the two Siri intents that name a tag: one option per tag of
// the intent tag list in the app-group suite, read anew on every call.
#include <optional>
#include <vector>

#include "core/Intents/IntentOptionObjects.hpp"

namespace dorvane {

// One IntentTag per tag of the stored list, in its order (identifier the tag's id,
// display its title); none when no list is stored or it does not decode.
std::optional<std::vector<IntentTag>> intentTagOptions();

}  // namespace dorvane
