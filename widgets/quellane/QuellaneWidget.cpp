#include "widgets/quellane/QuellaneWidget.hpp"

#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

platform::WidgetConfiguration QuellaneWidget::body() const {
    return contentMarginsDisabledFromIOS17(
        declaredWidget(kind, std::string("QuellaneConfigurationIntent"),
                       {platform::WidgetFamily::systemSmall, platform::WidgetFamily::systemMedium})
            .configurationDisplayName("QuellaneWidget.Name")
            .description("QuellaneWidget.Description"));
}

}  // namespace dorvane
