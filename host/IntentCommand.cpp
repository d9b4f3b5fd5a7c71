#include "host/IntentCommand.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "core/Intents/AddFocusRecordIntentHandler.hpp"
#include "core/Intents/ContinueInAppHandlers.hpp"
#include "core/Intents/LockScreenIntentHandler.hpp"
#include "core/Intents/StartToFocusIntentHandler.hpp"
#include "core/Intents/ViewFocusWidgetIntentHandler.hpp"
#include "core/Intents/ViewScreenTimeWidgetIntentHandler.hpp"
#include "host/arguments/IntentArguments.hpp"
#include "intents-extensions/Thissel/IntentHandler.hpp"
#include "intents-extensions/Venkarra/IntentHandler.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/TerminalText.hpp"

namespace dorvane::host {

using platform::INIntent;
using platform::INIntentResolutionResult;
using platform::INIntentResponse;
using platform::INObject;
using platform::IntentParameterValue;
using namespace intentarguments;

namespace {

constexpr const char* usage = "usage: dorvane intent NAME [PARAM=VALUE ...]\n";

// What the system knows of one parameter from the intent definition, and which
// requirements of the handling protocol the handler offers for it.
struct ParameterBinding : ParameterSyntax {
    std::function<std::optional<std::vector<INObject>>(const INIntent&)> options;
    std::function<std::optional<IntentParameterValue>(const INIntent&)> defaultValue;
    std::function<INIntentResolutionResult(const INIntent&)> resolve;
    // The definition's parameter relationships: whether the system asks for it.
    std::function<std::optional<std::string>(const INIntent&)> notAskedBecause;
};

struct IntentBinding {
    std::string handlerClass;  // empty: no handler adopts the intent's protocol
    bool isConfiguration = false;
    std::function<std::unique_ptr<INIntent>()> make;
    std::vector<ParameterBinding> parameters;
    std::function<INIntentResponse(const INIntent&)> handle;  // empty: no handle operation
};

// The handler the extension handed out for the intent being played; the bindings
// talk to it as the system talks to the handler it was given.
std::shared_ptr<platform::INHandler>& routedHandler() {
    static std::shared_ptr<platform::INHandler> handler;
    return handler;
}

template <class Handler>
struct Routed {
    Handler* operator->() const {
        auto* handler = dynamic_cast<Handler*>(routedHandler().get());
        if (!handler) throw std::logic_error("the extension routed the intent to another handler class");
        return handler;
    }
};

template <class T>
const T& as(const INIntent& intent) {
    return static_cast<const T&>(intent);
}

template <class T>
std::vector<INObject> baseObjects(const std::vector<T>& objects) {
    return std::vector<INObject>(objects.begin(), objects.end());
}
template <class T>
std::optional<std::vector<INObject>> baseObjects(const std::optional<platform::INObjectCollection<T>>& collection) {
    if (!collection) return std::nullopt;
    return baseObjects(collection->allItems());
}
template <class T>
std::optional<IntentParameterValue> objectValue(const std::optional<T>& object) {
    if (!object) return std::nullopt;
    return INObject(*object);
}
template <class T>
std::optional<IntentParameterValue> objectsValue(const std::optional<std::vector<T>>& objects) {
    if (!objects) return std::nullopt;
    return baseObjects(*objects);
}

ParameterBinding enumeration(std::string name, std::int64_t maxRawValue) {
    return {{std::move(name), ParameterType::enumeration, maxRawValue, {}}, {}, {}, {}, {}};
}
ParameterBinding parameter(std::string name, ParameterType type) {
    return {{std::move(name), type, 0, {}}, {}, {}, {}, {}};
}
// An option parameter whose objects are of class T.
template <class T>
ParameterBinding options(std::string name, ParameterType type) {
    auto binding = parameter(std::move(name), type);
    binding.makeObject = [](const std::string& identifier) { return INObject(T(identifier, identifier)); };
    return binding;
}

// Every intent of the definition, by class name, with its handler as the
// intents extensions route them.
std::map<std::string, IntentBinding> intentBindings() {
    std::map<std::string, IntentBinding> bindings;

    {
        Routed<StartToFocusIntentHandler> handler;
        using I = StartToFocusIntent;
        auto tag = options<IntentTag>("tag", ParameterType::object);
        tag.options = [handler](const INIntent& i) {
            return baseObjects(handler->provideTagOptionsCollection(as<I>(i)));
        };
        tag.resolve = [handler](const INIntent& i) { return handler->resolveTag(as<I>(i)); };
        auto focusType = enumeration("focusType", 3);
        focusType.resolve = [handler](const INIntent& i) { return handler->resolveFocusType(as<I>(i)); };
        auto duration = parameter("duration", ParameterType::number);
        duration.resolve = [handler](const INIntent& i) { return handler->resolveDuration(as<I>(i)); };
        auto focusMode = enumeration("focusMode", 2);
        focusMode.resolve = [handler](const INIntent& i) { return handler->resolveFocusMode(as<I>(i)); };
        auto whiteNoise = enumeration("whiteNoise", 15);
        whiteNoise.resolve = [handler](const INIntent& i) { return handler->resolveWhiteNoise(as<I>(i)); };
        bindings[I::intentClassName] = {"StartToFocusIntentHandler",
                                        false,
                                        [] { return std::make_unique<I>(); },
                                        {tag, focusType, duration, focusMode, whiteNoise},
                                        [handler](const INIntent& i) { return handler->handle(as<I>(i)); }};
    }
    {
        Routed<AddFocusRecordIntentHandler> handler;
        using I = AddFocusRecordIntent;
        auto tag = options<IntentTag>("tag", ParameterType::object);
        tag.options = [handler](const INIntent& i) {
            return baseObjects(handler->provideTagOptionsCollection(as<I>(i)));
        };
        tag.resolve = [handler](const INIntent& i) { return handler->resolveTag(as<I>(i)); };
        auto start = parameter("start", ParameterType::dateComponents);
        start.resolve = [handler](const INIntent& i) { return handler->resolveStart(as<I>(i)); };
        auto recordType = enumeration("recordType", 2);
        recordType.resolve = [handler](const INIntent& i) { return handler->resolveRecordType(as<I>(i)); };
        auto end = parameter("end", ParameterType::dateComponents);
        end.resolve = [handler](const INIntent& i) { return handler->resolveEnd(as<I>(i)); };
        end.notAskedBecause = [](const INIntent& i) -> std::optional<std::string> {
            if (as<I>(i).recordType() == IntentRecordType::byDuration) return "recordType 2 takes a length";
            return std::nullopt;
        };
        auto durating = parameter("durating", ParameterType::number);
        durating.resolve = [handler](const INIntent& i) { return handler->resolveDurating(as<I>(i)); };
        durating.notAskedBecause = [](const INIntent& i) -> std::optional<std::string> {
            if (as<I>(i).recordType() == IntentRecordType::byEndTime) return "recordType 1 takes an end";
            return std::nullopt;
        };
        bindings[I::intentClassName] = {"AddFocusRecordIntentHandler",
                                        false,
                                        [] { return std::make_unique<I>(); },
                                        {tag, start, recordType, end, durating},
                                        [handler](const INIntent& i) { return handler->handle(as<I>(i)); }};
    }
    {
        Routed<StopFocusingInetntHandler> handler;
        using I = StopFocusingIntent;
        bindings[I::intentClassName] = {"StopFocusingInetntHandler",
                                        false,
                                        [] { return std::make_unique<I>(); },
                                        {},
                                        [handler](const INIntent& i) { return handler->handle(as<I>(i)); }};
    }
    {
        Routed<OpenFlipClockIntentHandler> handler;
        using I = OpenFlipClockIntent;
        bindings[I::intentClassName] = {"OpenFlipClockIntentHandler",
                                        false,
                                        [] { return std::make_unique<I>(); },
                                        {},
                                        [handler](const INIntent& i) { return handler->handle(as<I>(i)); }};
    }
    {
        Routed<IntentsDonaterHandler> handler;
        using I = OpenDorvaneIntent;
        bindings[I::intentClassName] = {"IntentsDonaterHandler",
                                        false,
                                        [] { return std::make_unique<I>(); },
                                        {},
                                        [handler](const INIntent& i) { return handler->handle(as<I>(i)); }};
        using X = FocusSummaryExtraLargeConfigurationIntent;
        bindings[X::intentClassName] = {"IntentsDonaterHandler",
                                        true,
                                        [] { return std::make_unique<X>(); },
                                        {enumeration("theme", 3), enumeration("dateRange", 4)},
                                        [handler](const INIntent& i) { return handler->handle(as<X>(i)); }};
    }
    {
        Routed<QuellaneInetntHandler> handler;
        using I = QuellaneConfigurationIntent;
        bindings[I::intentClassName] = {"QuellaneInetntHandler",
                                        true,
                                        [] { return std::make_unique<I>(); },
                                        {enumeration("theme", 3)},
                                        [handler](const INIntent& i) { return handler->handle(as<I>(i)); }};
    }
    {
        Routed<ViewScreenTimeWidgetIntentHandler> handler;
        using I = ScreenTimeOfDaysConfigurationIntent;
        auto chartItems = options<ScreenTimeWidgetDataTypeWithDateRange>("chartItems", ParameterType::objects);
        chartItems.options = [handler](const INIntent& i) {
            return baseObjects(handler->provideChartItemsOptionsCollection(as<I>(i)));
        };
        chartItems.defaultValue = [handler](const INIntent& i) {
            return objectsValue(std::optional(handler->defaultChartItems(as<I>(i))));
        };
        auto mainItems = options<ScreenTimeWidgetDataType>("mainItems", ParameterType::objects);
        mainItems.options = [handler](const INIntent& i) {
            return baseObjects(handler->provideMainItemsOptionsCollection(as<I>(i)));
        };
        mainItems.defaultValue = [handler](const INIntent& i) {
            return objectsValue(std::optional(handler->defaultMainItems(as<I>(i))));
        };
        bindings[I::intentClassName] = {"ViewScreenTimeWidgetIntentHandler",
                                        true,
                                        [] { return std::make_unique<I>(); },
                                        {enumeration("theme", 3), chartItems, mainItems},
                                        [handler](const INIntent& i) { return handler->handle(as<I>(i)); }};

        using L = ViewScreenTimeLargerWidgetIntent;
        auto largerItems = options<ScreenTimeWidgetDataType>("mainItems", ParameterType::objects);
        largerItems.options = [handler](const INIntent& i) {
            return baseObjects(handler->provideMainItemsOptionsCollection(as<L>(i)));
        };
        largerItems.defaultValue = [handler](const INIntent& i) {
            return objectsValue(std::optional(handler->defaultMainItems(as<L>(i))));
        };
        bindings[L::intentClassName] = {"ViewScreenTimeWidgetIntentHandler",
                                        true,
                                        [] { return std::make_unique<L>(); },
                                        {enumeration("theme", 3), largerItems},
                                        [handler](const INIntent& i) { return handler->handle(as<L>(i)); }};
    }
    {
        Routed<ViewFocusWidgetIntentHandler> handler;
        using V = ViewFocusWidgetIntent;
        auto tags = options<FocusWidgetTag>("tags", ParameterType::objects);
        tags.options = [handler](const INIntent& i) {
            return baseObjects(handler->provideTagsOptionsCollection(as<V>(i)));
        };
        tags.defaultValue = [handler](const INIntent& i) { return objectsValue(handler->defaultTags(as<V>(i))); };
        bindings[V::intentClassName] = {"ViewFocusWidgetIntentHandler",
                                        true,
                                        [] { return std::make_unique<V>(); },
                                        {enumeration("theme", 3), tags},
                                        {}};

        using F = FocusTimeOfDaysConfigurationIntent;
        auto chartTags = options<FocusWidgetTagWithDateRange>("chartTags", ParameterType::objects);
        chartTags.options = [handler](const INIntent& i) {
            return baseObjects(handler->provideChartTagsOptionsCollection(as<F>(i)));
        };
        chartTags.defaultValue = [handler](const INIntent& i) {
            return objectsValue(handler->defaultChartTags(as<F>(i)));
        };
        auto mainTags = options<FocusWidgetTag>("mainTags", ParameterType::objects);
        mainTags.options = [handler](const INIntent& i) {
            return baseObjects(handler->provideMainTagsOptionsCollection(as<F>(i)));
        };
        mainTags.defaultValue = [handler](const INIntent& i) {
            return objectsValue(handler->defaultMainTags(as<F>(i)));
        };
        bindings[F::intentClassName] = {"ViewFocusWidgetIntentHandler",
                                        true,
                                        [] { return std::make_unique<F>(); },
                                        {enumeration("theme", 3), chartTags, mainTags},
                                        [handler](const INIntent& i) { return handler->handle(as<F>(i)); }};

        using S = FocusSummaryConfigurationIntent;
        bindings[S::intentClassName] = {"ViewFocusWidgetIntentHandler",
                                        true,
                                        [] { return std::make_unique<S>(); },
                                        {enumeration("theme", 3), enumeration("content", 3)},
                                        [handler](const INIntent& i) { return handler->handle(as<S>(i)); }};
    }
    {
        Routed<LockScreenIntentHandler> handler;
        using D = LSScreenTimeDataConfigurationIntent;
        auto dataType = options<LSScreenTimeDataType>("dataType", ParameterType::object);
        dataType.options = [handler](const INIntent& i) {
            return baseObjects(handler->provideDataTypeOptionsCollection(as<D>(i)));
        };
        dataType.defaultValue = [handler](const INIntent& i) {
            return objectValue(handler->defaultDataType(as<D>(i)));
        };
        bindings[D::intentClassName] = {
            "LockScreenIntentHandler", true, [] { return std::make_unique<D>(); }, {dataType}, {}};

        using T = LSFocusSpecificTagConfigurationIntent;
        auto specificTag = options<LSFocusTag>("tag", ParameterType::object);
        specificTag.options = [handler](const INIntent& i) {
            return baseObjects(handler->provideTagOptionsCollection(as<T>(i)));
        };
        specificTag.defaultValue = [handler](const INIntent& i) { return objectValue(handler->defaultTag(as<T>(i))); };
        bindings[T::intentClassName] = {
            "LockScreenIntentHandler", true, [] { return std::make_unique<T>(); }, {specificTag}, {}};

        using U = LSFocusSummaryConfigurationIntent;
        auto summaryTag = options<LSFocusTag>("tag", ParameterType::object);
        summaryTag.options = [handler](const INIntent& i) {
            return baseObjects(handler->provideTagOptionsCollection(as<U>(i)));
        };
        summaryTag.defaultValue = [handler](const INIntent& i) { return objectValue(handler->defaultTag(as<U>(i))); };
        bindings[U::intentClassName] = {
            "LockScreenIntentHandler", true, [] { return std::make_unique<U>(); }, {summaryTag}, {}};

        using Q = LSQuellaneConfigurationIntent;
        bindings[Q::intentClassName] = {"", true, [] { return std::make_unique<Q>(); }, {}, {}};
    }
    return bindings;
}

// The handler the system gets for the intent from the extension that serves it:
// the widget-configuration extension for a configuration intent, else the Siri
// extension. Throws ExtensionStopped when the extension stops instead.
std::shared_ptr<platform::INHandler> handlerFromExtension(const IntentBinding& binding, const INIntent& intent) {
    return askExtension([&] {
        return binding.isConfiguration ? thissel::IntentHandler().handler(intent)
                                       : venkarra::IntentHandler().handler(intent);
    });
}

}  // namespace

platform::PlistDictionary widgetConfiguration(const std::string& intentClass, const std::vector<std::string>& words) {
    auto bindings = intentBindings();
    auto found = bindings.find(intentClass);
    if (found == bindings.end() || !found->second.isConfiguration)
        throw ConfigurationRefused("the widget's configuration intent " + intentClass + " cannot be set here");
    const IntentBinding& binding = found->second;
    auto intent = binding.make();

    std::map<std::string, std::string> given;
    try {
        given = assignments(words, namesOf(binding.parameters), {intentClass, "NAME=VALUE", "it takes none"});
    } catch (const AssignmentRefused& refused) {
        throw ConfigurationRefused(refused.what());
    }
    // The values are checked before the extension is asked for any option.
    try {
        for (auto& [name, value] : checkedValues(binding.parameters, given)) intent->setValue(name, std::move(value));
    } catch (const BadInput& bad) {
        throw ConfigurationRefused(bad.what());
    }

    // Options, as the configuration screen lists them: only what the extension offers.
    std::shared_ptr<platform::INHandler> handler;
    for (const auto& parameter : binding.parameters) {
        auto value = given.find(parameter.name);
        if (value == given.end() || !parameter.makeObject) continue;
        if (!handler) {
            try {
                handler = handlerFromExtension(binding, *intent);
            } catch (const ExtensionStopped& stopped) {
                throw std::runtime_error("the Thissel extension stopped: " + intentClass + " is not routed" +
                                         (stopped.message.empty() ? "" : " (" + stopped.message + ")"));
            }
        }
        routedHandler() = handler;
        struct Release {
            ~Release() { routedHandler().reset(); }
        } release;
        auto offered = parameter.options ? parameter.options(*intent) : std::nullopt;
        std::vector<std::string> offeredIdentifiers;
        if (offered)
            for (const auto& option : *offered) offeredIdentifiers.push_back(option.identifier().value_or(""));
        std::vector<INObject> chosen;
        for (const auto& identifier : identifiersIn(parameter, value->second)) {
            auto option = std::find(offeredIdentifiers.begin(), offeredIdentifiers.end(), identifier);
            if (option == offeredIdentifiers.end())
                throw ConfigurationRefused(parameter.name + ": \"" + identifier +
                                           "\" is not among the options offered" +
                                           (offeredIdentifiers.empty() ? std::string(" (none are)")
                                                                       : " (" + joined(offeredIdentifiers) + ")"));
            chosen.push_back((*offered)[static_cast<std::size_t>(option - offeredIdentifiers.begin())]);
        }
        if (parameter.type == ParameterType::object)
            intent->setValue(parameter.name, chosen.front());
        else
            intent->setValue(parameter.name, chosen);
    }
    return intent->archive();
}

int runIntentCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    auto bindings = intentBindings();
    if (arguments.empty()) {
        err << usage;
        return 2;
    }
    auto found = bindings.find(arguments[0]);
    if (found == bindings.end()) {
        std::vector<std::string> names;
        for (const auto& [name, binding] : bindings) names.push_back(name);
        err << "dorvane intent: unknown intent \"" << arguments[0] << "\"; the intents are: " << joined(names) << "\n"
            << usage;
        return 2;
    }
    const std::string& intentName = found->first;
    IntentBinding& binding = found->second;
    auto intent = binding.make();

    // The parameters given, checked against the definition; every value is checked
    // before anything is printed, options are looked up later.
    auto checked = givenValues(std::vector<std::string>(arguments.begin() + 1, arguments.end()), binding.parameters,
                               {intentName, "PARAM=VALUE", "it takes none"}, "dorvane intent", usage, err);
    if (!checked) return 2;
    const auto& given = *checked;

    out << intentName << " -> " << (binding.handlerClass.empty() ? std::string("no handler") : binding.handlerClass)
        << " (container " << platform::Container::root().string() << ")\n";
    if (binding.handlerClass.empty()) {
        out << "no handler adopts the intent's protocol: nothing to offer, resolve or handle\n";
        return 0;
    }

    // The system hands a configuration intent to the widget-configuration extension
    // and every other intent to the Siri extension, and talks to the handler it gets.
    std::shared_ptr<platform::INHandler> handler;
    try {
        handler = handlerFromExtension(binding, *intent);
    } catch (const ExtensionStopped& stopped) {
        err << "dorvane intent: the " << (binding.isConfiguration ? "Thissel" : "Venkarra")
            << " extension stopped: the intent is not routed"
            << (stopped.message.empty() ? "" : " (" + stopped.message + ")") << "\n";
        return 1;
    }
    routedHandler() = handler;
    struct Release {
        ~Release() { routedHandler().reset(); }
    } release;

    // Options first, as while configuring; then the values given, then the defaults
    // of what a configuration leaves unset.
    std::vector<std::string> notes;
    std::map<std::string, std::optional<std::vector<INObject>>> offered;
    bool printedOptions = false;
    for (const auto& parameter : binding.parameters) {
        if (!parameter.options) continue;
        if (!printedOptions) out << "options\n";
        printedOptions = true;
        auto options = parameter.options(*intent);
        offered[parameter.name] = options;
        printOptions(out, parameter.name, options);
    }
    try {
        for (const auto& parameter : binding.parameters) {
            auto value = given.find(parameter.name);
            if (value != given.end())
                intent->setValue(parameter.name, parseValue(parameter, value->second, offered[parameter.name], notes));
        }
    } catch (const BadInput& bad) {
        err << "dorvane intent: " << platform::printable(bad.what()) << "\n";
        return 2;
    }
    bool printedDefaults = false;
    for (const auto& parameter : binding.parameters) {
        if (!parameter.defaultValue) continue;
        if (!printedDefaults) out << "defaults\n";
        printedDefaults = true;
        auto value = parameter.defaultValue(*intent);
        out << "  " << parameter.name << ": "
            << (value ? platform::printable(platform::describe(*value)) : std::string("none")) << "\n";
        if (binding.isConfiguration && !given.count(parameter.name) && value) intent->setValue(parameter.name, value);
    }
    for (const auto& note : notes) out << "note: " << platform::printable(note) << "\n";
    out << "intent " << platform::printable(intent->description()) << "\n";

    // Resolve what the definition asks for, in declared order.
    std::vector<std::string> askAgain;
    bool printedResolve = false;
    for (const auto& parameter : binding.parameters) {
        if (!parameter.resolve) continue;
        if (!printedResolve) out << "resolve\n";
        printedResolve = true;
        if (parameter.notAskedBecause)
            if (auto reason = parameter.notAskedBecause(*intent)) {
                out << "  " << parameter.name << ": not asked (" << *reason << ")\n";
                continue;
            }
        auto result = parameter.resolve(*intent);
        out << "  " << parameter.name << ": " << platform::printable(result.description()) << "\n";
        if (result.kind() != INIntentResolutionResult::Kind::success &&
            result.kind() != INIntentResolutionResult::Kind::notRequired)
            askAgain.push_back(parameter.name);
    }
    if (!askAgain.empty()) {
        out << "not handled: the system asks again for " << joined(askAgain) << "\n";
        return 1;
    }
    if (!binding.handle) {
        out << "handle: none (the intent only configures its widget)\n";
        return 0;
    }
    if (!binding.isConfiguration) out << "confirm: not implemented, the system goes on\n";
    auto response = binding.handle(*intent);
    printResponse(out, response);
    return response.code() == platform::INIntentResponseCode::continueInApp ? 0 : 1;
}

}  // namespace dorvane::host
