#include "widgets/focus/StartFocusWidget.hpp"

#include "widgets/shell/WidgetDeclaration.hpp"

namespace dorvane {

platform::WidgetConfiguration StartFocusWidget::body() const {
    return contentMarginsDisabledFromIOS17(
        declaredWidget(kind, std::string("ViewFocusWidgetIntent"),
                       {platform::WidgetFamily::systemSmall, platform::WidgetFamily::systemMedium,
                        platform::WidgetFamily::systemLarge}));
}

}  // namespace dorvane
