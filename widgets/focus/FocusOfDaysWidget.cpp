#include "widgets/focus/FocusOfDaysWidget.hpp"

#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

platform::WidgetConfiguration FocusOfDaysWidget::body() const {
    return contentMarginsDisabledFromIOS17(
        declaredWidget(
            kind, std::string("FocusTimeOfDaysConfigurationIntent"),
            withExtraLargeFromIOS15({platform::WidgetFamily::systemSmall, platform::WidgetFamily::systemMedium,
                                     platform::WidgetFamily::systemLarge}))
            .configurationDisplayName("FocusWeek.Widget.Title")
            .description("FocusWeek.Widget.Description"));
}

}  // namespace dorvane
