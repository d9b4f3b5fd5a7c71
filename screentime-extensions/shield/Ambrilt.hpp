#pragma once
// The shield-configuration extension: the system starts it in a process of its
// own and asks it, for each blocked app or web domain, how the shield looks. It
// dresses every shield with a quote, the blocked item's name and, for a schedule
// group, the time at which the block ends. It reloads the blocking state from the
// app-group suite on every request and changes nothing. Called on the thread the
// system asks on; one request at a time.
#include <optional>
#include <string>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/screentime/ShieldConfigurationDataSource.hpp"

namespace dorvane {

class Ambrilt : public platform::ShieldConfigurationDataSource {
public:
    Ambrilt() = default;

    // The extension's own bundle ("app.dorvane.Ambrilt": its texts and the shield
    // icon) as shipped beside the program; made the process's main bundle and
    // registered, as the system does when it starts the extension. Call once, first.
    static void load();

    platform::ShieldConfiguration configuration(const platform::Application& application) override;
    platform::ShieldConfiguration configuration(const platform::Application& application,
                                                const platform::ActivityCategory& category) override;
    platform::ShieldConfiguration configuration(const platform::WebDomain& webDomain) override;
    platform::ShieldConfiguration configuration(const platform::WebDomain& webDomain,
                                                const platform::ActivityCategory& category) override;

    // A schedule group's shield: the quote, "no <name> until <end>" and one button.
    platform::ShieldConfiguration scheduleShield(const std::optional<std::string>& appName,
                                                 const std::optional<platform::Date>& until);
    // The legacy focus schedule's shield.
    platform::ShieldConfiguration focusShield(const std::string& appName);
    // The focus shield when the monitored focus schedule holds the app, else the
    // schedule shield ending with the earliest current window of the groups in
    // force that hold it.
    platform::ShieldConfiguration applicationShield(const platform::Application& application,
                                                    const std::optional<platform::ActivityCategory>& category);
    // Always the schedule shield, ending as for an app.
    platform::ShieldConfiguration webDomainShield(const platform::WebDomain& webDomain,
                                                  const std::optional<platform::ActivityCategory>& category);

    // The colour of the shield's texts: #CBDAE5 in the dark style, #34314F otherwise.
    static platform::Color shieldTextColor(const platform::TraitCollection& traits);

    // Whether a selection holds the web domain: one of its domains is the same
    // (equal domain texts, or, when both lack the text, equal tokens), or one of its
    // categories has the given category's token. Only present values match.
    static bool containsWebDomain(const platform::FamilyActivitySelection& selection,
                                  const platform::WebDomain& webDomain,
                                  const std::optional<platform::ActivityCategory>& category);

private:
    platform::ShieldConfiguration shield(const std::string& name, const std::string& subtitle);
};

}  // namespace dorvane
