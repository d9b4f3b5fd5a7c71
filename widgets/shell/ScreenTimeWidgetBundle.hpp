#pragma once
// The widget extension's entry type: the one bundle of every widget, Live
// Activity and control the extension offers, chosen by the running system
// version (SystemInfo): before iOS 16 the six home widgets; 16.0 adds the
// blocking-schedule widget and five lock-screen widgets; 16.1 the locked-for
// widget and the two Live Activities; 18 the five controls, last. No state; the
// body may be evaluated from any thread, as often as the system likes.
#include <vector>

#include "platform/widgetkit/WidgetBundle.hpp"

namespace dorvane {

class ScreenTimeWidgetBundle : public platform::WidgetBundle {
public:
    std::vector<platform::WidgetBundleItem> body() const override;
};

// The extension's entry: hands the bundle to the widget host, which draws from it.
// The host calls this once when it loads the extension.
const platform::WidgetBundle& extensionBundle();

}  // namespace dorvane
