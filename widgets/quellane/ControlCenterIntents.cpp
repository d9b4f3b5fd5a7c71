#include "widgets/quellane/ControlCenterIntents.hpp"

#include "widgets/quellane/QuellaneAppIntent.hpp"

namespace dorvane {

platform::IntentResult performControlIntent() {
    return platform::IntentResult::result();
}

const platform::URL& ControlCenterOpenURLIntent::defaultURL() {
    static const platform::URL url = platform::URL::fromString("dorvane://").value();
    return url;
}

ControlCenterOpenURLIntent::ControlCenterOpenURLIntent(std::optional<platform::URL> url) {
    this->url.set(url.value_or(defaultURL()));
}

void registerWidgetAppIntents() {
    using platform::AppIntentRegistry;
    AppIntentRegistry::registerIntent(QuellaneAppIntent::typeIdentifier,
                                      [] { return std::make_shared<QuellaneAppIntent>(); });
    AppIntentRegistry::registerIntent(ControlCenterOpenAppIntent::typeIdentifier,
                                      [] { return std::make_shared<ControlCenterOpenAppIntent>(); });
    AppIntentRegistry::registerIntent(ControlCenterOpenURLIntent::typeIdentifier,
                                      [] { return std::make_shared<ControlCenterOpenURLIntent>(); });
    AppIntentRegistry::registerIntent(ControlCenterQuellaneIntent::typeIdentifier,
                                      [] { return std::make_shared<ControlCenterQuellaneIntent>(); });
    AppIntentRegistry::registerIntent(ControlCenterFocusIntent::typeIdentifier,
                                      [] { return std::make_shared<ControlCenterFocusIntent>(); });
}

}  // namespace dorvane
