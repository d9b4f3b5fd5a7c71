#pragma once
// `dorvane-watch intent NAME [PARAM=VALUE…]`: plays the watch's system asking the
// watch's intents extension, Eskarrow, about an intent: makes the intent NAME (one
// of the watch build's intent classes), asks the extension for a handler, then, as
// far as the handler adopts the intent's handling protocol, asks it for the
// options and defaults, resolves the parameters, confirms and handles, and prints
// each step and which extension and handler answered. A protocol the handler does
// not adopt gets the framework's empty answer, as on the watch. Parameters are
// named and written as `dorvane intent` takes them (an option by its identifier,
// a list as identifiers separated by commas, an enumeration by its raw value, a
// number of seconds as a number). Reads the watch's app-group suite.
#include <iosfwd>
#include <string>
#include <vector>

namespace dorvane::watchhost {

// Runs the command with the words after "intent". Returns 0 when the intent was
// handled with continueInApp or only configured, 1 when the extension stops (an
// intent it does not route), a resolution stops the system or the handler
// answers failure, 2 for bad input.
int runWatchIntentCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// What the command refuses before it asks the extension anything (no NAME, an intent
// the watch build lacks, a word that is no PARAM=VALUE, a parameter the intent lacks
// or a value it cannot take), judged as the run judges it and written to `err`: 2
// when refused, else 0. Reads and writes no file, so it can answer before a store starts.
int checkWatchIntentCommand(const std::vector<std::string>& arguments, std::ostream& err);

}  // namespace dorvane::watchhost
