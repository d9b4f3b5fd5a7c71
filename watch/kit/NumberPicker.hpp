#pragma once
// Wheels of whole numbers that stand side by side as a group: each knows its own
// identifier and which of the group is selected (the caller holds that number);
// the selected one has the bright border, shows its unit badge and takes the
// Digital Crown. PickerBorderModifier draws a picker's frame and selects it on tap
// (and drag); NumberPickerFocuedModifier gives the selected one the input focus.
// Main thread (views).
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Interaction.hpp"

namespace dorvane {

struct PickerBorderModifier {
    int id = 0;
    platform::Binding<int> selectedPicker;
    double cornerRadius = 12;
    platform::Color coverColor;  // kept, not drawn
    platform::Color normalColor;
    platform::Color highlightColor;
    bool canUpdateByDrag = false;

    platform::View apply(const platform::View& content, const platform::EnvironmentValues& env) const;
};

struct NumberPickerFocuedModifier {
    bool isPickerFocused = false;
    platform::View apply(const platform::View& content) const;
};

struct NumberPicker {
    int pickerID = 0;
    platform::Binding<int> selectedPicker;
    platform::Binding<int> selectedNumber;
    std::vector<int> numbers;
    std::string numberFormat = "%d";  // one integer argument
    platform::Font font;
    std::optional<std::string> unit;
    double cornerRadius = 12;
    platform::Color coverColor;
    platform::Color highlightColor;
    bool canUpdateByDrag = false;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
};

// `number` formatted with a printf-style format taking one integer; a format that
// takes anything else shows the number plainly.
std::string formatNumber(const std::string& format, int number);

}  // namespace dorvane
