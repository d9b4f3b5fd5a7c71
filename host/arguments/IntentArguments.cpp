#include "host/arguments/IntentArguments.hpp"

#include <cstdio>
#include <ostream>

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/FatalError.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "platform/intents/INExtension.hpp"

namespace dorvane::intentarguments {

using platform::INObject;
using platform::IntentParameterValue;

namespace {

// "YYYY-MM-DD HH:MM" in local time, as `dorvane demo --now` takes it.
platform::DateComponents parseLocalDate(const std::string& name, const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    char tail = 0;
    int fields = std::sscanf(text.c_str(), "%d-%d-%d %d:%d%c", &year, &month, &day, &hour, &minute, &tail);
    if (fields != 5 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59)
        throw BadInput(name + " takes a local date and time such as \"2026-11-20 09:00\", not \"" + text + "\"");
    platform::DateComponents components;
    components.calendar = platform::Calendar::current();
    components.year = year;
    components.month = month;
    components.day = day;
    components.hour = hour;
    components.minute = minute;
    components.second = 0;
    return components;
}

INObject optionFor(const ParameterSyntax& parameter, const std::optional<std::vector<INObject>>& offered,
                   const std::string& identifier, std::vector<std::string>& notes) {
    if (offered)
        for (const auto& option : *offered)
            if (option.identifier() == identifier) return option;
    notes.push_back(parameter.name + ": \"" + identifier + "\" is not among the options offered");
    return parameter.makeObject(identifier);
}

std::string describeUserInfoValue(const platform::PropertyList& value) {
    if (auto text = value.stringValue()) return "\"" + *text + "\"";
    if (auto date = value.dateValue()) return date->description();
    if (auto number = platform::Number::fromPropertyList(value)) return number->description();
    return value.toDisplayJSON().dump();
}

}  // namespace

std::map<std::string, std::string> assignments(const std::vector<std::string>& words,
                                               const std::vector<std::string>& names,
                                               const AssignmentWording& wording) {
    using Reason = AssignmentRefused::Reason;
    std::map<std::string, std::string> given;
    for (const auto& word : words) {
        auto equals = word.find('=');
        if (equals == std::string::npos || equals == 0)
            throw AssignmentRefused(Reason::notAnAssignment, "\"" + word + "\" is not " + std::string(wording.form));
        std::string name = word.substr(0, equals);
        bool known = false;
        for (const auto& candidate : names) known = known || candidate == name;
        if (!known)
            throw AssignmentRefused(
                Reason::unknownParameter,
                wording.intentName + " has no parameter \"" + name + "\"; " +
                    (names.empty() ? std::string(wording.takesNone) : "its parameters are: " + joined(names)));
        if (!given.emplace(name, word.substr(equals + 1)).second)
            throw AssignmentRefused(Reason::givenTwice, name + " is given twice");
    }
    return given;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) text += (text.empty() ? "" : ", ") + word;
    return text;
}

std::vector<std::string> identifiersIn(const ParameterSyntax& parameter, const std::string& text) {
    std::vector<std::string> identifiers;
    std::size_t begin = 0;
    while (!text.empty()) {
        std::size_t comma = text.find(',', begin);
        identifiers.push_back(text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
        if (identifiers.back().empty()) throw BadInput(parameter.name + " has an empty identifier in \"" + text + "\"");
        if (comma == std::string::npos) break;
        begin = comma + 1;
    }
    if (parameter.type == ParameterType::object && identifiers.size() != 1)
        throw BadInput(parameter.name + " takes one identifier, not \"" + text + "\"");
    return identifiers;
}

IntentParameterValue parseValue(const ParameterSyntax& parameter, const std::string& text,
                                const std::optional<std::vector<INObject>>& offered, std::vector<std::string>& notes) {
    switch (parameter.type) {
        case ParameterType::enumeration: {
            auto number = platform::Number::parse(text);
            if (!number || !number->isInteger() || number->doubleValue() < 0 ||
                number->doubleValue() > static_cast<double>(parameter.maxRawValue))
                throw BadInput(parameter.name + " takes a whole number from 0 to " +
                               std::to_string(parameter.maxRawValue) + ", not \"" + text + "\"");
            return static_cast<std::int64_t>(number->doubleValue());
        }
        case ParameterType::number: {
            auto number = platform::Number::parse(text);
            if (!number) throw BadInput(parameter.name + " takes a number of seconds, not \"" + text + "\"");
            return *number;
        }
        case ParameterType::dateComponents:
            return parseLocalDate(parameter.name, text);
        case ParameterType::object:
            return optionFor(parameter, offered, identifiersIn(parameter, text).front(), notes);
        case ParameterType::objects: {
            std::vector<INObject> objects;
            for (const auto& identifier : identifiersIn(parameter, text))
                objects.push_back(optionFor(parameter, offered, identifier, notes));
            return objects;
        }
    }
    throw BadInput("unknown parameter type");
}

std::optional<IntentParameterValue> checkedValue(const ParameterSyntax& parameter, const std::string& text) {
    if (parameter.type == ParameterType::object || parameter.type == ParameterType::objects) {
        identifiersIn(parameter, text);
        return std::nullopt;
    }
    std::vector<std::string> notes;  // only options make notes
    return parseValue(parameter, text, std::nullopt, notes);
}

void reportRefusal(std::ostream& err, std::string_view command, std::string_view why, std::string_view usage) {
    err << command << ": " << platform::printable(why) << "\n" << usage;
}

void printOptions(std::ostream& out, const std::string& name, const std::optional<std::vector<INObject>>& options) {
    if (!options) {
        out << "  " << name << ": none\n";
        return;
    }
    out << "  " << name << " (" << options->size() << "):\n";
    for (const auto& option : *options) out << "    " << platform::printable(option.description()) << "\n";
}

void printResponse(std::ostream& out, const platform::INIntentResponse& response) {
    out << "handle: " << response.className() << " code " << static_cast<std::int64_t>(response.code()) << " ("
        << platform::name(response.code()) << ")\n";
    if (!response.userActivity()) {
        out << "user activity: none\n";
        return;
    }
    const auto& activity = *response.userActivity();
    out << "user activity: " << activity.activityType() << "\n";
    if (activity.userInfo().empty()) out << "  user info: empty\n";
    for (const auto& [key, value] : activity.userInfo())
        out << "  " << platform::printable(key) << " = " << platform::printable(describeUserInfoValue(value)) << "\n";
}

std::shared_ptr<platform::INHandler> askExtension(const std::function<std::shared_ptr<platform::INHandler>()>& ask) {
    auto previous = platform::setFatalErrorHandler(
        [](const platform::FatalErrorReport& report) { throw ExtensionStopped{report.message}; });
    try {
        auto handler = ask();
        platform::setFatalErrorHandler(previous);
        return handler;
    } catch (...) {
        platform::setFatalErrorHandler(previous);
        throw;
    }
}

}  // namespace dorvane::intentarguments
