#pragma once
// `dorvane intent NAME [PARAM=VALUE…]`: plays the system asking an intents
// extension: makes the intent NAME (its class name) with the parameters given,
// asks the handler for the options and defaults of each option parameter (the
// defaults fill what a configuration leaves unset, as when a widget is placed),
// resolves the parameters the intent definition asks for, confirms and handles,
// and prints each step: the options, the resolutions, the response code and the
// user activity with its user info. Reads the app-group suite of the container
// root. Parameters are named as the definition names them: an option by its
// identifier, a list as identifiers separated by commas, an enumeration by its
// raw value, a number of seconds as a number, a date as "YYYY-MM-DD HH:MM" in
// local time.
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.hpp"

namespace dorvane::host {

// Why a widget's configuration was refused: a parameter its intent lacks, a
// value that does not fit, an option not offered.
struct ConfigurationRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The configuration of a widget whose configuration intent is `intentClass`, from
// PARAM=VALUE texts named and written as `dorvane intent` takes them; an option
// must be one the widget-configuration extension offers for it, as the
// configuration screen offers no other. Unset parameters stay unset. Returns the
// archived intent, as WidgetKit hands it to the provider; throws
// ConfigurationRefused, and std::runtime_error when the extension cannot answer.
platform::PlistDictionary widgetConfiguration(const std::string& intentClass,
                                              const std::vector<std::string>& assignments);

// Runs the command with the words after "intent". Returns 0 when the intent was
// handled with continueInApp or only configured, 1 when a resolution stops the
// system or the handler answers failure, 2 for bad input.
int runIntentCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace dorvane::host
