#pragma once
// Every complication the watch app offers, drawn in every family at one moment,
// as the watch host renders them: the data source is handed to the complication
// server, every kind is made active in every family and reloaded, and each
// current entry is drawn to PNG with its template's JSON beside it. The focus
// kinds are drawn again while a focus session on a stored tag runs, is paused and
// is in its break at that moment. Main thread; the clock must be the virtual one
// given, which the sessions move and which ends at the moment.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.hpp"
#include "platform/watch/ComplicationServer.hpp"
#include "platform/watch/ComplicationTemplate.hpp"

namespace dorvane {

struct ComplicationPicture {
    // "<identifier>.<family>" with ".<state>" for a session's state ("running", "paused", "break").
    std::string name;
    platform::Complication complication;
    std::optional<std::string> state;
    // None when the kind has no template for the family.
    std::optional<platform::ComplicationTemplate> complicationTemplate;
    // The PNG and its JSON, when there is a template.
    std::optional<std::filesystem::path> png;
    std::optional<std::filesystem::path> json;
};

// Draws them all into `folder` as of the virtual clock's present moment.
std::vector<ComplicationPicture> renderComplicationGallery(const std::filesystem::path& folder,
                                                           platform::VirtualClock& clock);

}  // namespace dorvane
