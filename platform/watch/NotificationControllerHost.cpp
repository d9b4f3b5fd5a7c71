#include "platform/watch/NotificationControllerHost.hpp"

#include <stdexcept>

#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/Builder.hpp"
#include "platform/ui/ViewHost.hpp"
#include "platform/ui/WidgetFamily.hpp"

namespace platform {

namespace ui = platform::ui;

namespace {

constexpr double kSashHeight = 26;

}  // namespace

NotificationControllerHost& NotificationControllerHost::shared() {
    // Never destroyed: a delivery may still reach it while the process exits.
    static auto* host = new NotificationControllerHost();
    return *host;
}

void NotificationControllerHost::registerClass(const std::string& className, ControllerClass controllerClass) {
    if (!controllerClass.make) throw std::invalid_argument("a notification controller class needs a maker");
    classes_[className] = std::move(controllerClass);
}

void NotificationControllerHost::setCategoryClass(const std::string& category, const std::string& className) {
    categories_[category] = className;
}

void NotificationControllerHost::setApplicationName(std::string name) {
    applicationName_ = std::move(name);
}

std::unique_ptr<NotificationController> NotificationControllerHost::makeController(const std::string& category) const {
    auto configured = categories_.find(category);
    return configured == categories_.end() ? nullptr : makeControllerOfClass(configured->second);
}

std::unique_ptr<NotificationController> NotificationControllerHost::makeControllerOfClass(
    const std::string& className) const {
    auto found = classes_.find(className);
    return found == classes_.end() ? nullptr : found->second.make();
}

std::optional<NotificationControllerHost::LongLook> NotificationControllerHost::present(
    const UNNotification& notification) {
    const std::string& category = notification.request.content.categoryIdentifier;
    std::shared_ptr<NotificationController> controller = makeController(category);
    if (!controller) return std::nullopt;
    if (current_) current_->controller->didDeactivate();
    const std::string& className = categories_.at(category);
    current_ = LongLook{notification, className, classes_.at(className).sashColor, controller};
    ++presented_;
    controller->willActivate();
    controller->didReceive(notification);
    return current_;
}

void NotificationControllerHost::observe(UNUserNotificationCenter& center) {
    for (const auto& [observed, token] : observed_)
        if (observed == &center) return;
    // The centre tells its observers on the main run loop, after its delegate answered.
    auto token = center.addDeliveryObserver([this, &center](const UNNotification& notification, bool) {
        const auto presentations = center.presentations();
        for (auto it = presentations.rbegin(); it != presentations.rend(); ++it) {
            if (it->notification != notification) continue;
            if (it->shown()) present(notification);
            return;
        }
    });
    observed_.emplace_back(&center, token);
}

View NotificationControllerHost::longLookView(const LongLook& look) const {
    View sash = ui::HStack(VerticalAlignment::center, 0,
                           {ui::Verbatim(applicationName_)
                                .font(Font::systemFont(14, Font::Weight::semibold))
                                .foregroundColor(Color::white())
                                .view()
                                .lineLimit(1)
                                .identifier("longLook.sash.title"),
                            ui::Spacer()})
                    .padding(Edges::horizontal, 8)
                    .frame({.maxWidth = ui::inf, .minHeight = kSashHeight, .maxHeight = kSashHeight})
                    .background(Paint(DynamicColor(look.sashColor)))
                    .identifier("longLook.sash");
    return ui::VStack(HorizontalAlignment::leading, 0,
                      {sash,
                       // The long look scrolls: the body takes its own height, however tall.
                       look.controller->body().fixedSize(false, true).identifier("longLook.body")})
        .frame({.maxWidth = ui::inf, .maxHeight = ui::inf, .alignment = Alignment::top})
        .background(Paint(DynamicColor(Color::black())));
}

Image NotificationControllerHost::renderLongLook(const LongLook& look, double screenWidth,
                                                 const EnvironmentValues& environment) const {
    ViewHost host([this, look] { return longLookView(look); }, watchScreenSize(screenWidth), environment);
    auto image = host.render(2);
    if (!image) throw std::runtime_error("the long look of " + look.notification.request.identifier + " cannot be drawn");
    return *image;
}

void NotificationControllerHost::reset() {
    for (const auto& [center, token] : observed_) center->removeDeliveryObserver(token);
    observed_.clear();
    classes_.clear();
    categories_.clear();
    applicationName_.clear();
    current_.reset();
    presented_ = 0;
}

}  // namespace platform
