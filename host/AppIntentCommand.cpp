#include "host/AppIntentCommand.hpp"

#include <ostream>

#include "host/ExtensionProcess.hpp"
#include "platform/appintents/AppIntent.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/widgetkit/WidgetCenter.hpp"
#include "schedules/ScheduleCenter.hpp"
#include "schedules/ScheduleSystem.hpp"
#include "widgets/quellane/ControlCenterIntents.hpp"
#include "widgets/quellane/QuellaneAppIntent.hpp"

namespace dorvane::host {

namespace {

constexpr const char* kUsage = "usage: dorvane appintent NAME [PARAM=VALUE ...]\n";
constexpr const char* kExtension = "app.dorvane.Parlowen";

std::string joined(const std::vector<std::string>& words, const char* separator = ", ") {
    std::string text;
    for (const auto& word : words) text += (text.empty() ? "" : separator) + word;
    return text;
}

std::string clock(platform::Date date) {
    return platform::DateFormatter().string(date, "HH:mm:ss");
}

void printBreak(std::ostream& out) {
    auto& center = ScheduleCenter::shared();
    center.loadSchedules();
    if (auto running = center.currentBreakInterval())
        out << "break: runs from " << clock(running->start()) << " until " << clock(running->end()) << "\n";
    else
        out << "break: none running\n";
    out << "allowance left today: " << center.remainBreakDuration() << " s\n";
    auto apps = ManagedSettingsStores::screenTimeStore().shieldApplications();
    out << "\"ScreenTime\" shield: " << (apps ? std::to_string(apps->size()) + " app(s)" : std::string("lifted"))
        << "\n";
}

}  // namespace

int runAppIntentCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty() || arguments[0].empty()) {
        err << kUsage;
        return 2;
    }
    registerWidgetAppIntents();
    const std::string& name = arguments[0];
    auto intent = platform::AppIntentRegistry::make(name);
    if (!intent) {
        err << "dorvane appintent: no App Intent is named '" << name << "'; the widget extension declares "
            << joined(platform::AppIntentRegistry::typeNames()) << "\n"
            << kUsage;
        return 2;
    }
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        auto equals = arguments[i].find('=');
        if (equals == std::string::npos || equals == 0) {
            err << "dorvane appintent: '" << arguments[i] << "' is not PARAM=VALUE\n" << kUsage;
            return 2;
        }
        try {
            intent->setParameter(arguments[i].substr(0, equals), arguments[i].substr(equals + 1));
        } catch (const platform::AppIntentError& bad) {
            err << "dorvane appintent: " << bad.what() << "\n";
            return 2;
        }
    }
    for (const auto& [parameter, declared] : std::as_const(*intent).parameters())
        if (!declared->hasValue()) {
            err << "dorvane appintent: " << name << " needs " << parameter << "=" << declared->typeName() << " (\""
                << declared->title() << "\")\n";
            return 2;
        }

    // The system first catches up with the monitoring: a break whose window ended
    // while nothing ran is ended by the monitor extension now.
    if (auto delivered = deliverDueMonitorCallbacks())
        out << "monitor extension: " << delivered << " due callback(s) delivered\n";

    out << "intent " << name << " (" << joined(platform::intentKinds(*intent)) << ")\n";
    out << "  title \"" << intent->title() << "\"" << (intent->isDiscoverable() ? "" : ", not discoverable")
        << (intent->opensAppWhenRun() ? ", opens the app" : "") << "\n";
    for (const auto& [parameter, declared] : std::as_const(*intent).parameters())
        out << "  " << parameter << " (" << declared->typeName() << ", \"" << declared->title()
            << "\") = " << declared->text().value_or("none") << "\n";

    const platform::Date started = platform::Date::now();
    const int status = runInExtensionProcess(kExtension, [&] {
        auto result = intent->perform();
        out << "performed in the widget extension's process: "
            << (result.urlToOpen() ? "opens " + result.urlToOpen()->absoluteString() : std::string("empty result"))
            << "\n";
        return 0;
    });
    if (status != 0) {
        err << "dorvane appintent: " << name << " failed\n";
        return 1;
    }
    if (intent->opensAppWhenRun()) out << "the system brings Dorvane to the front\n";
    std::vector<std::string> reloads;
    for (const auto& request : platform::WidgetCenter::reloadRequests(started))
        reloads.push_back(request.center + " " + request.kind.value_or("(all)"));
    out << "reloads asked for: " << (reloads.empty() ? "none" : joined(reloads)) << "\n";
    if (name == QuellaneAppIntent::typeIdentifier) printBreak(out);
    return 0;
}

}  // namespace dorvane::host
