#pragma once
// `dorvane appintent NAME [PARAM=VALUE…]`: plays the system running one of the
// widget extension's App Intents as a press of its button or control would: the
// intent NAME (its type name) made with the platform's initialiser, the
// parameters given set from text, perform() run in the widget extension's own
// process. Prints the intent's declaration, the result and the reloads it asked
// for, and, for the break intent, the break and the shields afterwards.
#include <iosfwd>
#include <string>
#include <vector>

namespace dorvane::host {

// Returns 0 when the intent ran, 1 when it failed, 2 for bad input.
int runAppIntentCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace dorvane::host
