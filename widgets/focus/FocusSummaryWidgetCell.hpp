#pragma once
// A tag's row in the focus summary's list: a marker in the tag's colour, its icon
// and name, and the detail text of its time and share ("2h30m·25%"), in three
// sizes; and the grey row shown in its place when the period has no tag, in two.
// Pure views: they link nowhere themselves; the accented flag is read from the
// environment when drawn. Values; any thread.
#include <optional>
#include <string>

#include "core/Intents/IntentEnums.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/View.hpp"

namespace dorvane {

struct FocusSummaryWidgetCell {
    enum class Size { large, medium, small };

    Size size = Size::small;
    WidgetTheme theme = WidgetTheme::unknown;
    platform::Color color;
    std::optional<platform::Image> tagEmoji;  // none: the framework's "focusSmallIcon"
    std::string tagName;
    double duration = 0;    // seconds
    double percentage = 0;  // 0…1

    // The time as hours and minutes (seconds under a minute), "·", and the share in
    // whole percent, or with one decimal below 1 %: "2h30m·25%", "45s·0.4%".
    static std::string detailText(double duration, double percentage);

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }
};

struct FocusSummaryWidgetCellPlaceholder {
    enum class Size { medium, small };

    Size size = Size::small;
    WidgetTheme theme = WidgetTheme::unknown;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }
};

}  // namespace dorvane
