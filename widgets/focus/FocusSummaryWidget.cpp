#include "widgets/focus/FocusSummaryWidget.hpp"

#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

platform::WidgetConfiguration FocusSummaryWidget::body() const {
    return contentMarginsDisabledFromIOS17(
        declaredWidget(
            kind, std::string("FocusSummaryExtraLargeConfigurationIntent"),
            withExtraLargeFromIOS15({platform::WidgetFamily::systemSmall, platform::WidgetFamily::systemMedium}))
            .configurationDisplayName("FocusSummary.Widget.Title")
            .description("FocusSummary.Widget.Description"));
}

}  // namespace dorvane
