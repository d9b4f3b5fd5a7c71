#include "watch/host/WatchIntentCommand.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "core/Intents/IntentHandling.hpp"
#include "core/Intents/Intents.hpp"
#include "host/arguments/IntentArguments.hpp"
#include "intents-extensions/Eskarrow/IntentHandler.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/TerminalText.hpp"

namespace dorvane::watchhost {

using platform::INIntent;
using platform::INIntentResolutionResult;
using platform::INIntentResponse;
using platform::INObject;
using namespace intentarguments;

namespace {

constexpr const char* usage = "usage: dorvane-watch intent NAME [PARAM=VALUE ...]\n";

// One parameter of the intent definition and what the handler answers for it,
// asked through the handling protocol; empty where the protocol has no such
// requirement. Each question gets the handler the extension gave.
struct Parameter : ParameterSyntax {
    std::function<std::optional<std::vector<INObject>>(platform::INHandler&, const INIntent&)> options;
    std::function<std::optional<INIntentResolutionResult>(platform::INHandler&, const INIntent&)> resolve;
};

struct Definition {
    std::function<std::unique_ptr<INIntent>()> make;
    bool isConfiguration = false;
    // Whether the handler adopts the intent's handling protocol.
    std::function<bool(platform::INHandler&)> adopts;
    std::vector<Parameter> parameters;
    std::function<std::optional<INIntentResponse>(platform::INHandler&, const INIntent&)> handle;
};

template <class T>
std::vector<INObject> baseObjects(const std::optional<platform::INObjectCollection<T>>& collection) {
    std::vector<INObject> objects;
    if (collection)
        for (const auto& item : collection->allItems()) objects.emplace_back(item);
    return objects;
}

template <class Protocol>
Protocol* adopted(platform::INHandler& handler) {
    return dynamic_cast<Protocol*>(&handler);
}

Parameter enumeration(std::string name, std::int64_t maxRawValue) {
    return {{std::move(name), ParameterType::enumeration, maxRawValue, {}}, {}, {}};
}

template <class T>
Parameter options(std::string name, ParameterType type) {
    Parameter parameter{{std::move(name), type, 0, {}}, {}, {}};
    parameter.makeObject = [](const std::string& identifier) { return INObject(T(identifier, identifier)); };
    return parameter;
}

// The intent classes of the watch build. Eskarrow routes two of them; the
// others reach its fatal stop, as on the watch.
std::map<std::string, Definition> definitions() {
    std::map<std::string, Definition> all;
    {
        using I = StartToFocusIntent;
        using P = StartToFocusIntentHandling;
        auto as = [](const INIntent& intent) -> const I& { return static_cast<const I&>(intent); };
        auto tag = options<IntentTag>("tag", ParameterType::object);
        tag.options = [as](platform::INHandler& h, const INIntent& i) -> std::optional<std::vector<INObject>> {
            auto* handler = adopted<P>(h);
            if (!handler) return std::nullopt;
            auto offered = handler->provideTagOptionsCollection(as(i));
            if (!offered) return std::nullopt;
            return baseObjects(offered);
        };
        tag.resolve = [as](platform::INHandler& h, const INIntent& i) -> std::optional<INIntentResolutionResult> {
            if (auto* handler = adopted<P>(h)) return handler->resolveTag(as(i));
            return std::nullopt;
        };
        auto focusType = enumeration("focusType", 3);
        focusType.resolve = [as](platform::INHandler& h, const INIntent& i) -> std::optional<INIntentResolutionResult> {
            if (auto* handler = adopted<P>(h)) return handler->resolveFocusType(as(i));
            return std::nullopt;
        };
        Parameter duration{{"duration", ParameterType::number, 0, {}}, {}, {}};
        duration.resolve = [as](platform::INHandler& h, const INIntent& i) -> std::optional<INIntentResolutionResult> {
            if (auto* handler = adopted<P>(h)) return handler->resolveDuration(as(i));
            return std::nullopt;
        };
        auto focusMode = enumeration("focusMode", 2);
        focusMode.resolve = [as](platform::INHandler& h, const INIntent& i) -> std::optional<INIntentResolutionResult> {
            if (auto* handler = adopted<P>(h)) return handler->resolveFocusMode(as(i));
            return std::nullopt;
        };
        auto whiteNoise = enumeration("whiteNoise", 15);
        whiteNoise.resolve = [as](platform::INHandler& h,
                                  const INIntent& i) -> std::optional<INIntentResolutionResult> {
            if (auto* handler = adopted<P>(h)) return handler->resolveWhiteNoise(as(i));
            return std::nullopt;
        };
        all[I::intentClassName] = {[] { return std::make_unique<I>(); },
                                   false,
                                   [](platform::INHandler& h) { return adopted<P>(h) != nullptr; },
                                   {tag, focusType, duration, focusMode, whiteNoise},
                                   [as](platform::INHandler& h, const INIntent& i) -> std::optional<INIntentResponse> {
                                       if (auto* handler = adopted<P>(h)) return handler->handle(as(i));
                                       return std::nullopt;
                                   }};
    }
    {
        using I = ScreenTimeOfDaysConfigurationIntent;
        using P = ScreenTimeOfDaysConfigurationIntentHandling;
        auto as = [](const INIntent& intent) -> const I& { return static_cast<const I&>(intent); };
        auto chartItems = options<ScreenTimeWidgetDataTypeWithDateRange>("chartItems", ParameterType::objects);
        chartItems.options = [as](platform::INHandler& h, const INIntent& i) -> std::optional<std::vector<INObject>> {
            auto* handler = adopted<P>(h);
            if (!handler) return std::nullopt;
            auto offered = handler->provideChartItemsOptionsCollection(as(i));
            if (!offered) return std::nullopt;
            return baseObjects(offered);
        };
        auto mainItems = options<ScreenTimeWidgetDataType>("mainItems", ParameterType::objects);
        mainItems.options = [as](platform::INHandler& h, const INIntent& i) -> std::optional<std::vector<INObject>> {
            auto* handler = adopted<P>(h);
            if (!handler) return std::nullopt;
            auto offered = handler->provideMainItemsOptionsCollection(as(i));
            if (!offered) return std::nullopt;
            return baseObjects(offered);
        };
        all[I::intentClassName] = {[] { return std::make_unique<I>(); },
                                   true,
                                   [](platform::INHandler& h) { return adopted<P>(h) != nullptr; },
                                   {enumeration("theme", 3), chartItems, mainItems},
                                   {}};
    }
    // Known to the watch build, routed by no entry of Eskarrow's list.
    auto unrouted = [&all](const char* name, std::function<std::unique_ptr<INIntent>()> make, bool configuration) {
        all[name] = {std::move(make), configuration, [](platform::INHandler&) { return false; }, {}, {}};
    };
    unrouted(ViewFocusWidgetIntent::intentClassName, [] { return std::make_unique<ViewFocusWidgetIntent>(); }, true);
    unrouted(ViewScreenTimeLargerWidgetIntent::intentClassName,
             [] { return std::make_unique<ViewScreenTimeLargerWidgetIntent>(); }, true);
    unrouted(FocusSummaryConfigurationIntent::intentClassName,
             [] { return std::make_unique<FocusSummaryConfigurationIntent>(); }, true);
    unrouted(FocusTimeOfDaysConfigurationIntent::intentClassName,
             [] { return std::make_unique<FocusTimeOfDaysConfigurationIntent>(); }, true);
    unrouted(FocusSummaryExtraLargeConfigurationIntent::intentClassName,
             [] { return std::make_unique<FocusSummaryExtraLargeConfigurationIntent>(); }, true);
    unrouted(QuellaneConfigurationIntent::intentClassName,
             [] { return std::make_unique<QuellaneConfigurationIntent>(); }, true);
    unrouted(StopFocusingIntent::intentClassName, [] { return std::make_unique<StopFocusingIntent>(); }, false);
    unrouted(AddFocusRecordIntent::intentClassName, [] { return std::make_unique<AddFocusRecordIntent>(); }, false);
    unrouted(OpenFlipClockIntent::intentClassName, [] { return std::make_unique<OpenFlipClockIntent>(); }, false);
    unrouted(OpenDorvaneIntent::intentClassName, [] { return std::make_unique<OpenDorvaneIntent>(); }, false);
    return all;
}

std::shared_ptr<platform::INHandler> handlerFromEskarrow(const INIntent& intent) {
    return askExtension([&] { return eskarrow::IntentHandler().handler(intent); });
}

std::string handlerClassName(const platform::INHandler& handler) {
    // The handler classes of the watch build that Eskarrow hands out.
    if (dynamic_cast<const StartToFocusIntentHandling*>(&handler)) return "StartToFocusIntentHandler";
    if (dynamic_cast<const ViewFocusWidgetIntentHandling*>(&handler)) return "ViewFocusWidgetIntentHandler";
    return "an unknown handler";
}

// The words as the command reads them before it asks the extension anything.
struct WatchIntentWords {
    std::string intentName;
    Definition definition;
    std::map<std::string, std::string> given;
};

// The intent the words name and the values given, checked against its definition;
// none when they are refused, which is written to `err`.
std::optional<WatchIntentWords> watchIntentWords(const std::vector<std::string>& arguments, std::ostream& err) {
    if (arguments.empty()) {
        err << usage;
        return std::nullopt;
    }
    auto all = definitions();
    auto found = all.find(arguments[0]);
    if (found == all.end()) {
        std::vector<std::string> names;
        for (const auto& [name, definition] : all) names.push_back(name);
        err << "dorvane-watch intent: unknown intent \"" << arguments[0] << "\"; the watch's intents are: "
            << joined(names) << "\n"
            << usage;
        return std::nullopt;
    }
    auto checked =
        givenValues(std::vector<std::string>(arguments.begin() + 1, arguments.end()), found->second.parameters,
                    {found->first, "PARAM=VALUE", "it takes none here"}, "dorvane-watch intent", usage, err);
    if (!checked) return std::nullopt;
    return WatchIntentWords{found->first, std::move(found->second), std::move(*checked)};
}

}  // namespace

int checkWatchIntentCommand(const std::vector<std::string>& arguments, std::ostream& err) {
    return watchIntentWords(arguments, err) ? 0 : 2;
}

int runWatchIntentCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    auto words = watchIntentWords(arguments, err);
    if (!words) return 2;
    const std::string& intentName = words->intentName;
    const Definition& definition = words->definition;
    const auto& given = words->given;
    auto intent = definition.make();

    // The watch's system hands every intent to its one intents extension.
    std::shared_ptr<platform::INHandler> handler;
    try {
        handler = handlerFromEskarrow(*intent);
    } catch (const ExtensionStopped& stopped) {
        err << "dorvane-watch intent: the Eskarrow extension stopped: " << intentName << " is not routed"
            << (stopped.message.empty() ? "" : " (" + stopped.message + ")") << "\n";
        return 1;
    }
    out << intentName << " -> " << handlerClassName(*handler) << " (the Eskarrow extension, container "
        << platform::Container::root().string() << ")\n";
    const bool adopts = definition.adopts(*handler);
    if (!adopts)
        out << "the handler adopts none of " << intentName
            << "'s protocol: every question gets the framework's empty answer\n";

    std::vector<std::string> notes;
    std::map<std::string, std::optional<std::vector<INObject>>> offered;
    bool printedOptions = false;
    for (const auto& parameter : definition.parameters) {
        if (!parameter.options) continue;
        if (!printedOptions) out << "options\n";
        printedOptions = true;
        auto options = parameter.options(*handler, *intent);
        offered[parameter.name] = options;
        printOptions(out, parameter.name, options);
    }
    try {
        for (const auto& parameter : definition.parameters)
            if (auto value = given.find(parameter.name); value != given.end())
                intent->setValue(parameter.name, parseValue(parameter, value->second, offered[parameter.name], notes));
    } catch (const BadInput& bad) {
        err << "dorvane-watch intent: " << platform::printable(bad.what()) << "\n";
        return 2;
    }
    for (const auto& note : notes) out << "note: " << platform::printable(note) << "\n";
    out << "intent " << platform::printable(intent->description()) << "\n";

    std::vector<std::string> askAgain;
    bool printedResolve = false;
    for (const auto& parameter : definition.parameters) {
        if (!parameter.resolve) continue;
        auto result = parameter.resolve(*handler, *intent);
        if (!result) continue;
        if (!printedResolve) out << "resolve\n";
        printedResolve = true;
        out << "  " << parameter.name << ": " << platform::printable(result->description()) << "\n";
        if (result->kind() != INIntentResolutionResult::Kind::success &&
            result->kind() != INIntentResolutionResult::Kind::notRequired)
            askAgain.push_back(parameter.name);
    }
    if (!askAgain.empty()) {
        out << "not handled: the system asks again for " << joined(askAgain) << "\n";
        return 1;
    }
    auto response = definition.handle ? definition.handle(*handler, *intent) : std::nullopt;
    if (!response) {
        out << "handle: none" << (definition.isConfiguration ? " (the intent only configures its widget)" : "")
            << "\n";
        return definition.isConfiguration ? 0 : 1;
    }
    if (!definition.isConfiguration) out << "confirm: not implemented, the system goes on\n";
    printResponse(out, *response);
    return response->code() == platform::INIntentResponseCode::continueInApp ? 0 : 1;
}

}  // namespace dorvane::watchhost
