#include "widgets/screentime/ScreenTimeOfDaysWidget.hpp"

#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

platform::WidgetConfiguration ScreenTimeOfDaysWidget::body() const {
    return contentMarginsDisabledFromIOS17(declaredWidget(
        kind, std::string("ScreenTimeOfDaysConfigurationIntent"),
        withExtraLargeFromIOS15({platform::WidgetFamily::systemSmall, platform::WidgetFamily::systemMedium,
                                 platform::WidgetFamily::systemLarge})));
}

}  // namespace dorvane
