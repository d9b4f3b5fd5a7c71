#include "core/Extensions/FocusTypeTitle.hpp"

#include "core/Extensions/DurationFormatting.hpp"
#include "shared/Localization.hpp"

namespace dorvane {

std::string title(AbstractFocusType type) {
    switch (type.value()) {
        case AbstractFocusType::pomodoro:
            return localized("Focus.Timer.Pomodoro");
        case AbstractFocusType::countdown:
            return localized("Focus.Timer.Countdown");
        case AbstractFocusType::addTime:
            return localized("Focus.Timer.AddTime");
    }
    return "";
}

std::string localizedDescription(const FocusType& type) {
    std::string name = title(type.abstractType());
    if (type.isAddTime()) return name;
    return name + ", " + getTimeIntervalString(type.goal(), true, false, std::nullopt);
}

}  // namespace dorvane
