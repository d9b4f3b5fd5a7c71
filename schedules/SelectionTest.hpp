#pragma once
// Whether a blocking selection covers a given app or app category: how a shield
// finds the group (or the focus schedule) that holds the shielded app. Pure;
// callable from any thread.
#include <optional>

#include "platform/screentime/FamilyActivitySelection.hpp"

namespace dorvane {

// True when a selected app has the app's bundle identifier or its token, or a
// selected category has the category's token. Only present values match: an app
// without a bundle identifier is told apart by its token, and an item without a
// token (or no category at all) matches nothing by token. The token sets and the
// web domains are not consulted.
bool containsApp(const platform::FamilyActivitySelection& selection, const platform::Application& app,
                 const std::optional<platform::ActivityCategory>& category);

}  // namespace dorvane
