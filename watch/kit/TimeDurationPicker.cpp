#include "watch/kit/TimeDurationPicker.hpp"

#include "platform/ui/Builder.hpp"
#include "watch/app/WatchStrings.hpp"
#include "watch/kit/NumberPicker.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;

std::optional<std::pair<int, int>> TimeDurationPicker::correction(
    int hour, int minute, const std::optional<std::pair<int, int>>& minDuration,
    const std::optional<std::pair<int, int>>& maxDuration) {
    long total = static_cast<long>(hour) * 60 + minute;
    if (minDuration) {
        if (total < static_cast<long>(minDuration->first) * 60 + minDuration->second) return minDuration;
        return std::nullopt;
    }
    if (maxDuration && total > static_cast<long>(maxDuration->first) * 60 + maxDuration->second) return maxDuration;
    return std::nullopt;
}

platform::View TimeDurationPicker::body(const platform::EnvironmentValues&) const {
    auto selectedPicker = ui::State<int>("selectedPicker", 1);
    Font wheelFont = Font::systemFont(31, Font::Weight::medium, Font::Design::rounded);
    auto wheel = [&](int id, platform::Binding<int> number, const std::vector<int>& entries, const char* unitKey) {
        NumberPicker picker{
            id, selectedPicker,           number,         entries, "%02d", wheelFont, watchLocalized(unitKey),
            12, platform::Color::black(), highlightColor, true};
        return ui::defaultWheelPickerItemHeight(picker.view(), 37).frame({.minHeight = 76, .maxHeight = 90});
    };
    platform::View colon = ui::Verbatim(watchLocalized(":"))
                               .font(Font::systemFont(28, Font::Weight::semibold, Font::Design::rounded))
                               .foregroundColor(platform::Color::white())
                               .view()
                               .padding(platform::EdgeInsets{0, 4, 20, 4});
    platform::View row = ui::HStack(
        platform::interactions::LayoutDirection::rightToLeft, platform::VerticalAlignment::center, std::nullopt,
        {wheel(1, currentMinute, minutes, "MIN"), colon, wheel(0, currentHour, hours, "HOUR")});
    auto self = *this;
    auto check = [self] {
        if (auto limit =
                correction(self.currentHour.get(), self.currentMinute.get(), self.minDuration, self.maxDuration)) {
            self.currentHour.set(limit->first);
            self.currentMinute.set(limit->second);
        }
    };
    row = ui::onChange(row, std::to_string(currentHour.get()), check);
    return ui::onChange(row, std::to_string(currentMinute.get()), check);
}

platform::View TimeDurationPicker::view() const {
    return ui::Component("TimeDurationPicker", *this);
}

}  // namespace dorvane
