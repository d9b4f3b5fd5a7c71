#include "widgets/screentime/ScreenTimeTodayWidget.hpp"

#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

platform::WidgetConfiguration ScreenTimeTodayWidget::body() const {
    return contentMarginsDisabledFromIOS17(
        declaredWidget(kind, std::string("ViewScreenTimeLargerWidgetIntent"),
                       {platform::WidgetFamily::systemSmall, platform::WidgetFamily::systemMedium,
                        platform::WidgetFamily::systemLarge}));
}

}  // namespace dorvane
