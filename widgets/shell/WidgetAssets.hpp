#pragma once
// The widget extension's own resources: its bundle (asset catalogue, images and
// strings table), the colours that follow a widget's theme and the texts of its
// strings table. Thread-safe; the bundle is found once per process.
#include <string>
#include <string_view>

#include "core/Intents/IntentEnums.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/ui/Text.hpp"

namespace dorvane {

struct WidgetAssets {
    static const std::string& bundleIdentifier();  // "app.dorvane.Parlowen"
    // The registered bundle of that identifier, else the resources shipped beside the
    // program (registered then, so texts can name it); a bundle without resources
    // when neither exists.
    static const platform::Bundle& bundle();

    // The theme suffix: "-light" for theme raw 2, "-dark" for raw 3, nothing for
    // any other value (the unsuffixed asset follows the system appearance).
    static std::string themeSuffix(WidgetTheme theme);
    static std::string themedName(std::string_view base, WidgetTheme theme);

    // The named colour of the catalogue; clear (and a warning logged once per name)
    // when the catalogue has none, so a missing asset shows as a gap, not a crash.
    static platform::DynamicColor color(std::string_view name);
    // color(themedName(base, theme)).
    static platform::DynamicColor themedColor(std::string_view base, WidgetTheme theme);

    // A text of the extension's strings table (the key itself when it has none).
    static platform::Text text(std::string key, std::vector<platform::Text> arguments = {});
    static std::string string(const std::string& key);
};

}  // namespace dorvane
