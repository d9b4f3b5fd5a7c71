#pragma once
// The words `dorvane intent`, `dorvane-watch intent` and a widget's `--config` take:
// PARAM=VALUE assignments named as the intent definition names its parameters, an
// option by its identifier, a list as identifiers separated by commas, an
// enumeration by its raw value, a number of seconds as a number, a date as
// "YYYY-MM-DD HH:MM" in local time. Both programs build this one reading, so the
// phone's and the watch's commands take and refuse the same words; and both print
// what the system got back the same way.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/PropertyList.hpp"
#include "platform/intents/INIntent.hpp"
#include "platform/intents/INIntentResponse.hpp"
#include "platform/intents/INObject.hpp"

namespace platform {
class INHandler;
}

namespace dorvane::intentarguments {

// A value the person typed that the parameter cannot take.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class ParameterType { enumeration, number, dateComponents, object, objects };

// What the words need of one parameter of the intent definition.
struct ParameterSyntax {
    std::string name;
    ParameterType type = ParameterType::number;
    std::int64_t maxRawValue = 0;  // an enumeration's largest raw value
    // An option parameter's object of its class with an identifier (and that as its text).
    std::function<platform::INObject(const std::string&)> makeObject;
};

// An assignment that cannot be taken; what() is the text to show.
struct AssignmentRefused : std::runtime_error {
    enum class Reason { notAnAssignment, unknownParameter, givenTwice };
    AssignmentRefused(Reason why, const std::string& text) : std::runtime_error(text), reason(why) {}
    Reason reason;
};

// How a command names what it refuses: the intent, the form of an assignment
// ("PARAM=VALUE") and what it says of an intent without parameters ("it takes none").
struct AssignmentWording {
    std::string intentName;
    std::string_view form;
    std::string_view takesNone;
};

// The values of the assignments in `words`, by parameter name, for an intent whose
// parameters are `names`. Throws AssignmentRefused at the first word, in order,
// that is not NAME=VALUE, names no parameter of the intent or names one given already.
std::map<std::string, std::string> assignments(const std::vector<std::string>& words,
                                               const std::vector<std::string>& names, const AssignmentWording& wording);

template <class Parameter>
std::vector<std::string> namesOf(const std::vector<Parameter>& parameters) {
    std::vector<std::string> names;
    for (const ParameterSyntax& parameter : parameters) names.push_back(parameter.name);
    return names;
}

// "a, b, c".
std::string joined(const std::vector<std::string>& words);

// The identifiers of an option parameter: one, or a list separated by commas (an
// empty text is an empty list). Throws BadInput.
std::vector<std::string> identifiersIn(const ParameterSyntax& parameter, const std::string& text);

// The value the text gives the parameter. An option is the one offered with that
// identifier, else an object carrying the identifier as its text too (a spoken
// value the system passes on), noted in `notes`. Throws BadInput.
platform::IntentParameterValue parseValue(const ParameterSyntax& parameter, const std::string& text,
                                          const std::optional<std::vector<platform::INObject>>& offered,
                                          std::vector<std::string>& notes);

// A value checked before any option is looked up: the value of a parameter that
// is not an option; nothing for an option parameter, whose identifiers are only
// checked. Throws BadInput.
std::optional<platform::IntentParameterValue> checkedValue(const ParameterSyntax& parameter, const std::string& text);

// Every value given, checked in the definition's order (see checkedValue): the
// values of the parameters that are not options, by name. Throws BadInput.
template <class Parameter>
std::map<std::string, platform::IntentParameterValue> checkedValues(const std::vector<Parameter>& parameters,
                                                                    const std::map<std::string, std::string>& given) {
    std::map<std::string, platform::IntentParameterValue> values;
    for (const ParameterSyntax& parameter : parameters)
        if (auto text = given.find(parameter.name); text != given.end())
            if (auto value = checkedValue(parameter, text->second)) values.emplace(parameter.name, std::move(*value));
    return values;
}

// "<command>: <why>", then the usage when one is given.
void reportRefusal(std::ostream& err, std::string_view command, std::string_view why, std::string_view usage);

// The words after an intent's name, read and checked as a command does before it
// asks anything: the values given by parameter name, or none when a word is refused,
// which is then written to `err` as "<command>: <why>" (and the usage after a word
// that is no assignment).
template <class Parameter>
std::optional<std::map<std::string, std::string>> givenValues(const std::vector<std::string>& words,
                                                              const std::vector<Parameter>& parameters,
                                                              const AssignmentWording& wording,
                                                              std::string_view command, std::string_view usage,
                                                              std::ostream& err) {
    try {
        auto given = assignments(words, namesOf(parameters), wording);
        checkedValues(parameters, given);
        return given;
    } catch (const AssignmentRefused& refused) {
        reportRefusal(err, command, refused.what(),
                      refused.reason == AssignmentRefused::Reason::notAnAssignment ? usage : std::string_view());
    } catch (const BadInput& bad) {
        reportRefusal(err, command, bad.what(), {});
    }
    return std::nullopt;
}

// The options offered for one parameter, as the commands list them.
void printOptions(std::ostream& out, const std::string& name,
                  const std::optional<std::vector<platform::INObject>>& options);

// The handler's answer: its class and code, then the user activity and its user info.
void printResponse(std::ostream& out, const platform::INIntentResponse& response);

// The extension's fatal stop, caught while it is asked for a handler.
struct ExtensionStopped {
    std::string message;
};

// Asks an extension for a handler as the system does; its fatal stop is thrown as
// ExtensionStopped instead of ending the program.
std::shared_ptr<platform::INHandler> askExtension(const std::function<std::shared_ptr<platform::INHandler>()>& ask);

}  // namespace dorvane::intentarguments
