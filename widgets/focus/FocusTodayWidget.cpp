#include "widgets/focus/FocusTodayWidget.hpp"

#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

platform::WidgetConfiguration FocusTodayWidget::body() const {
    return contentMarginsDisabledFromIOS17(
        declaredWidget(kind, std::string("FocusSummaryConfigurationIntent"), {platform::WidgetFamily::systemSmall})
            .configurationDisplayName("FocusToday.Widget.Title")
            .description("FocusToday.Widget.Description"));
}

}  // namespace dorvane
