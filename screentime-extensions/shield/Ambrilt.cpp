#include "screentime-extensions/shield/Ambrilt.hpp"

#include <algorithm>
#include <vector>

#include "core/Extensions/Bundle.hpp"
#include "core/Extensions/Colors.hpp"
#include "core/Extensions/DateText.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/StringFormat.hpp"
#include "schedules/QuellaneQuotesCenter.hpp"
#include "schedules/ScheduleCenter.hpp"
#include "schedules/SelectionTest.hpp"

namespace dorvane {

using platform::ShieldConfiguration;

namespace {

// A text of the extension's table, else the main bundle's; the key when untranslated.
std::string shieldText(const std::string& key) {
    const auto& bundle = Bundle::ambrilt();
    return (bundle ? *bundle : platform::Bundle::main()).localizedString(key, key);
}

// A colour that follows the interface style as the text-colour provider says.
platform::DynamicColor dynamicTextColor() {
    return platform::DynamicColor(Ambrilt::shieldTextColor({platform::UserInterfaceStyle::light}),
                                  Ambrilt::shieldTextColor({platform::UserInterfaceStyle::dark}));
}

// The earliest end among the current windows of the groups in force whose
// selection passes the test.
template <class Holds>
std::optional<platform::Date> earliestEnd(const Holds& holds) {
    auto& center = ScheduleCenter::shared();
    std::vector<platform::Date> ends;
    const auto ongoing = center.getOngoingGroups();
    for (const auto& pair : ongoing->groups) {
        if (!holds(pair.group.selection)) continue;
        for (const auto& schedule : pair.ongoingSchedules)
            if (auto interval = schedule.nextInterval(true)) ends.push_back(interval->end());
    }
    if (ends.empty()) return std::nullopt;
    return *std::min_element(ends.begin(), ends.end());
}

}  // namespace

void Ambrilt::load() {
    const std::string& identifier = Bundle::ambriltIdentifier();
    platform::Bundle bundle(identifier, platform::Bundle::shippedResourcePath(identifier));
    platform::Bundle::registerBundle(bundle);
    platform::Bundle::setMain(bundle);
}

ShieldConfiguration Ambrilt::configuration(const platform::Application& application) {
    return applicationShield(application, std::nullopt);
}

ShieldConfiguration Ambrilt::configuration(const platform::Application& application,
                                           const platform::ActivityCategory& category) {
    return applicationShield(application, category);
}

ShieldConfiguration Ambrilt::configuration(const platform::WebDomain& webDomain) {
    return webDomainShield(webDomain, std::nullopt);
}

ShieldConfiguration Ambrilt::configuration(const platform::WebDomain& webDomain,
                                           const platform::ActivityCategory& category) {
    return webDomainShield(webDomain, category);
}

ShieldConfiguration Ambrilt::applicationShield(const platform::Application& application,
                                               const std::optional<platform::ActivityCategory>& category) {
    auto& center = ScheduleCenter::shared();
    center.loadSchedules();
    const auto& focus = center.focusSchedule();
    if (focus.isScheduled() && focus.containsApp(application, category))
        return focusShield(application.localizedDisplayName.value_or(""));
    auto until = earliestEnd([&](const platform::FamilyActivitySelection& selection) {
        return containsApp(selection, application, category);
    });
    return scheduleShield(application.localizedDisplayName, until);
}

ShieldConfiguration Ambrilt::webDomainShield(const platform::WebDomain& webDomain,
                                             const std::optional<platform::ActivityCategory>& category) {
    ScheduleCenter::shared().loadSchedules();
    auto until = earliestEnd([&](const platform::FamilyActivitySelection& selection) {
        return containsWebDomain(selection, webDomain, category);
    });
    return scheduleShield(webDomain.domain, until);
}

bool Ambrilt::containsWebDomain(const platform::FamilyActivitySelection& selection,
                                const platform::WebDomain& webDomain,
                                const std::optional<platform::ActivityCategory>& category) {
    // Absent texts and tokens say nothing about which domain it is: two domains
    // without a text are told apart by their tokens, and no absent value matches.
    auto same = [&](const platform::WebDomain& selected) {
        if (selected.domain && webDomain.domain) return *selected.domain == *webDomain.domain;
        if (selected.domain || webDomain.domain) return false;
        return selected.token && webDomain.token && *selected.token == *webDomain.token;
    };
    if (std::any_of(selection.webDomains.begin(), selection.webDomains.end(), same)) return true;
    if (!category || !category->token) return false;
    return std::any_of(selection.categories.begin(), selection.categories.end(),
                       [&](const platform::ActivityCategory& selected) { return selected.token == category->token; });
}

ShieldConfiguration Ambrilt::scheduleShield(const std::optional<std::string>& appName,
                                            const std::optional<platform::Date>& until) {
    const std::string name = appName.value_or("");
    // Without an end time "No Game until " would break off mid-sentence: the text says so without one.
    if (!until) return shield(name, platform::formatChecked(shieldText("Shield.Subtitle.No%@"), {name}));
    const std::string end = getTimeString(*until, Settings::using24HoursFormat());
    return shield(name, platform::formatChecked(shieldText("Shield.Subtitle.No%@Until%@"), {name, end}));
}

ShieldConfiguration Ambrilt::focusShield(const std::string& appName) {
    return shield(appName, platform::formatChecked(shieldText("Shield.Focus.Subtitle"), {appName}));
}

ShieldConfiguration Ambrilt::shield(const std::string& name, const std::string& subtitle) {
    const std::string quote = QuellaneQuotesCenter().randomQuote(name);
    ShieldConfiguration shield;
    shield.backgroundBlurStyle = platform::BlurEffectStyle::regular;
    platform::DynamicColor background = Colors::background();
    shield.backgroundColor =
        platform::DynamicColor(background.light().withAlpha(0.4), background.dark().withAlpha(0.4));
    const auto& bundle = Bundle::ambrilt();
    shield.icon = platform::Image::named("shield.app.icon", bundle ? *bundle : platform::Bundle::main());
    ShieldConfiguration::Label subtitleLabel{subtitle, dynamicTextColor()};
    if (!quote.empty()) {
        shield.title = ShieldConfiguration::Label{quote, dynamicTextColor()};
        shield.subtitle = subtitleLabel;
    } else {
        shield.title = subtitleLabel;
        shield.subtitle = ShieldConfiguration::Label{"", dynamicTextColor()};
    }
    shield.primaryButtonLabel = ShieldConfiguration::Label{shieldText("Shield.Action.OK"), platform::Color::white()};
    shield.primaryButtonBackgroundColor = platform::Color::rgb(101 / 255.0, 158 / 255.0, 240 / 255.0);
    return shield;
}

platform::Color Ambrilt::shieldTextColor(const platform::TraitCollection& traits) {
    if (traits.userInterfaceStyle == platform::UserInterfaceStyle::dark)
        return platform::Color::rgb(203 / 255.0, 218 / 255.0, 229 / 255.0);
    return platform::Color::rgb(52 / 255.0, 49 / 255.0, 79 / 255.0);
}

}  // namespace dorvane
