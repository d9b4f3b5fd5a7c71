#include "host/ShieldCommand.hpp"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "core/Extensions/Bundle.hpp"
#include "host/ExtensionProcess.hpp"
#include "platform/foundation/JsonText.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "schedules/ScheduleCenter.hpp"
#include "screentime-extensions/shield/Ambrilt.hpp"

namespace dorvane::host {

namespace {

constexpr const char* kUsage =
    "usage: dorvane shield app BUNDLE_ID [--category TOKEN]\n"
    "       dorvane shield domain DOMAIN [--category TOKEN]\n";

std::string hexText(const platform::Color& color) {
    char text[16];
    auto byte = [](double component) { return static_cast<int>(std::lround(component * 255)); };
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(color.red), byte(color.green), byte(color.blue));
    std::string result = text;
    if (color.alpha < 1) result += " alpha " + std::to_string(color.alpha).substr(0, 4);
    return result;
}

std::string colorText(const platform::DynamicColor& color) {
    if (!color.isDynamic()) return hexText(color.light());
    return hexText(color.light()) + " (light) / " + hexText(color.dark()) + " (dark)";
}

void printLabel(std::ostream& out, const char* field,
                const std::optional<platform::ShieldConfiguration::Label>& label) {
    out << "  " << field << ": ";
    if (!label) {
        out << "none\n";
        return;
    }
    out << "\"" << platform::printable(label->text) << "\" in " << colorText(label->color) << "\n";
}

void printShield(std::ostream& out, const platform::ShieldConfiguration& shield) {
    printLabel(out, "title", shield.title);
    printLabel(out, "subtitle", shield.subtitle);
    printLabel(out, "button", shield.primaryButtonLabel);
    out << "  button colour: "
        << (shield.primaryButtonBackgroundColor ? colorText(*shield.primaryButtonBackgroundColor) : "the system's")
        << "\n";
    printLabel(out, "second button", shield.secondaryButtonLabel);
    out << "  background: " << (shield.backgroundColor ? colorText(*shield.backgroundColor) : "the system's");
    if (shield.backgroundBlurStyle) out << " over blur style " << static_cast<int>(*shield.backgroundBlurStyle);
    out << "\n";
    out << "  icon: ";
    if (shield.icon)
        out << shield.icon->width() << " x " << shield.icon->height() << " points\n";
    else
        out << "none\n";
}

// The app as the stored selections know it: the legacy focus schedule's, then the groups'.
platform::Application findApplication(const std::string& bundleId) {
    auto& center = ScheduleCenter::shared();
    center.loadSchedules();
    std::vector<const platform::FamilyActivitySelection*> selections{&center.focusSchedule().selectionToDiscourage};
    for (const auto& group : center.scheduleGroups()) selections.push_back(&group.selection);
    for (const auto* selection : selections)
        for (const auto& app : selection->applications)
            if (app.bundleIdentifier == bundleId) {
                // Selections stored before apps were named still get a name on their shield.
                if (!app.localizedDisplayName || app.localizedDisplayName->empty()) {
                    auto named = app;
                    named.localizedDisplayName = appNameFromBundleIdentifier(bundleId);
                    return named;
                }
                return app;
            }
    return {std::nullopt, bundleId, appNameFromBundleIdentifier(bundleId)};
}

platform::WebDomain findWebDomain(const std::string& domain) {
    auto& center = ScheduleCenter::shared();
    center.loadSchedules();
    for (const auto& group : center.scheduleGroups())
        for (const auto& webDomain : group.selection.webDomains)
            if (webDomain.domain == domain) return webDomain;
    return {std::nullopt, domain};
}

}  // namespace

std::string appNameFromBundleIdentifier(const std::string& bundleIdentifier) {
    const auto dot = bundleIdentifier.find_last_of('.');
    if (dot == std::string::npos || dot + 1 == bundleIdentifier.size()) return bundleIdentifier;
    return bundleIdentifier.substr(dot + 1);
}

int runShieldCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 2 && arguments.size() != 4) {
        err << kUsage;
        return 2;
    }
    const std::string& kind = arguments[0];
    const std::string& name = arguments[1];
    if ((kind != "app" && kind != "domain") || name.empty()) {
        err << kUsage;
        return 2;
    }
    // Identifiers, domains and tokens are text: bytes that are not UTF-8 name nothing a
    // selection can hold, and the shield would show them garbled.
    if (!platform::isValidUtf8(name)) {
        err << "dorvane shield: the " << (kind == "app" ? "bundle identifier" : "domain") << " must be UTF-8 text\n"
            << kUsage;
        return 2;
    }
    std::optional<platform::ActivityCategory> category;
    if (arguments.size() == 4) {
        if (arguments[2] != "--category" || arguments[3].empty()) {
            err << kUsage;
            return 2;
        }
        if (!platform::isValidUtf8(arguments[3])) {
            err << "dorvane shield: the category token must be UTF-8 text\n" << kUsage;
            return 2;
        }
        category = platform::ActivityCategory{platform::ActivityCategoryToken(arguments[3])};
    }
    if (auto delivered = deliverDueMonitorCallbacks())
        out << "monitor extension: " << delivered << " due callback(s) delivered\n";

    const int status = runInExtensionProcess(Bundle::ambriltIdentifier(), [&] {
        Ambrilt ambrilt;
        platform::ShieldConfiguration shield;
        if (kind == "app") {
            auto application = findApplication(name);
            out << "Shield over the app " << platform::printable(name)
                << (application.localizedDisplayName
                        ? " (\"" + platform::printable(*application.localizedDisplayName) + "\")"
                        : "")
                << (application.token ? "" : ", which no stored selection holds") << ":\n";
            shield = category ? ambrilt.configuration(application, *category) : ambrilt.configuration(application);
        } else {
            auto webDomain = findWebDomain(name);
            out << "Shield over the web domain " << platform::printable(name)
                << (webDomain.token ? "" : ", which no stored selection holds") << ":\n";
            shield = category ? ambrilt.configuration(webDomain, *category) : ambrilt.configuration(webDomain);
        }
        printShield(out, shield);
        return 0;
    });
    if (status != 0) {
        err << "dorvane shield: the shield extension failed\n";
        return 1;
    }
    return 0;
}

}  // namespace dorvane::host
