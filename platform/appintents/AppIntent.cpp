#include "platform/appintents/AppIntent.hpp"

#include <charconv>
#include <cmath>
#include <mutex>
#include <sstream>

namespace platform {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, AppIntentRegistry::Factory> factories;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

std::optional<bool> IntentValueText<bool>::read(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

std::optional<long long> IntentValueText<long long>::read(const std::string& text) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string IntentValueText<double>::write(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::optional<double> IntentValueText<double>::read(const std::string& text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<URL> IntentValueText<URL>::read(const std::string& text) {
    return URL::fromString(text);
}

std::vector<std::pair<std::string, const AnyIntentParameter*>> AppIntent::parameters() const {
    std::vector<std::pair<std::string, const AnyIntentParameter*>> list;
    // The declarations are the same whether read or written.
    for (const auto& [name, parameter] : const_cast<AppIntent*>(this)->parameters()) list.emplace_back(name, parameter);
    return list;
}

std::map<std::string, std::string> AppIntent::parameterValues() const {
    std::map<std::string, std::string> values;
    for (const auto& [name, parameter] : parameters())
        if (auto text = parameter->text()) values.emplace(name, *text);
    return values;
}

void AppIntent::setParameter(const std::string& name, const std::string& text) {
    for (const auto& [declared, parameter] : parameters()) {
        if (declared != name) continue;
        parameter->setText(text);
        return;
    }
    throw AppIntentError(typeName() + " has no parameter \"" + name + "\"");
}

std::vector<std::string> intentKinds(const AppIntent& intent) {
    std::vector<std::string> kinds{"AppIntent"};
    if (dynamic_cast<const SetValueIntent*>(&intent)) kinds.emplace_back("SetValueIntent");
    if (dynamic_cast<const LiveActivityIntent*>(&intent)) kinds.emplace_back("LiveActivityIntent");
    if (dynamic_cast<const SystemIntent*>(&intent)) kinds.emplace_back("SystemIntent");
    return kinds;
}

void AppIntentRegistry::registerIntent(const std::string& typeName, Factory factory) {
    std::lock_guard lock(registry().mutex);
    registry().factories[typeName] = std::move(factory);
}

std::shared_ptr<AppIntent> AppIntentRegistry::make(const std::string& typeName) {
    Factory factory;
    {
        std::lock_guard lock(registry().mutex);
        auto found = registry().factories.find(typeName);
        if (found == registry().factories.end()) return nullptr;
        factory = found->second;
    }
    return factory();
}

std::vector<std::string> AppIntentRegistry::typeNames() {
    std::lock_guard lock(registry().mutex);
    std::vector<std::string> names;
    for (const auto& [name, factory] : registry().factories) names.push_back(name);
    return names;
}

nodes::Button intentAction(std::shared_ptr<AppIntent> intent) {
    nodes::Button button;
    if (!intent) return button;
    button.intentName = intent->typeName();
    button.parameters = intent->parameterValues();
    button.action = [intent] { intent->perform(); };
    return button;
}

nodes::Button toggleAction(bool isOn, std::shared_ptr<SetValueIntent> intent) {
    nodes::Button button = intentAction(intent);
    if (intent) {
        button.parameters["value"] = isOn ? "false" : "true";
        button.action = [intent, isOn] {
            intent->value.set(!isOn);
            intent->perform();
        };
    }
    return button;
}

View Button(std::shared_ptr<AppIntent> intent, const View& label) {
    return label.modified("Button", intentAction(std::move(intent)));
}

View Toggle(bool isOn, std::shared_ptr<SetValueIntent> intent, const View& label) {
    return label.modified("Toggle", toggleAction(isOn, std::move(intent)));
}

}  // namespace platform
