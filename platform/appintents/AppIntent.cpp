#include "platform/appintents/AppIntent.hpp"

#include <mutex>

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

View Button(std::shared_ptr<AppIntent> intent, const View& label) {
    return label.modified("Button", intentAction(std::move(intent)));
}

View Toggle(bool isOn, std::shared_ptr<SetValueIntent> intent, const View& label) {
    nodes::Button button = intentAction(intent);
    if (intent) {
        button.parameters["value"] = isOn ? "false" : "true";
        button.action = [intent, isOn] {
            intent->value.set(!isOn);
            intent->perform();
        };
    }
    return label.modified("Toggle", button);
}

}  // namespace platform
