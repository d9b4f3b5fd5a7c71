#pragma once
// The routing list of an intents extension's principal class: entries tested in
// order with a class test (an intent of the listed class or of a subclass passes);
// the first match makes a new handler with the handler class's plain constructor.
// Nothing is kept: every call makes a new handler. Any thread.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/intents/INExtension.hpp"

namespace platform {

class IntentRoute {
public:
    template <class Intent, class Handler>
    static IntentRoute of() {
        return IntentRoute([](const INIntent& intent) { return dynamic_cast<const Intent*>(&intent) != nullptr; },
                           [] { return std::shared_ptr<INHandler>(std::make_shared<Handler>()); });
    }

    bool matches(const INIntent& intent) const { return matches_(intent); }
    std::shared_ptr<INHandler> makeHandler() const { return make_(); }

private:
    IntentRoute(std::function<bool(const INIntent&)> matches, std::function<std::shared_ptr<INHandler>()> make)
        : matches_(std::move(matches)), make_(std::move(make)) {}
    std::function<bool(const INIntent&)> matches_;
    std::function<std::shared_ptr<INHandler>()> make_;
};

// A new handler from the first route that matches; none when no route does.
std::shared_ptr<INHandler> route(const std::vector<IntentRoute>& routes, const INIntent& intent);

}  // namespace platform
