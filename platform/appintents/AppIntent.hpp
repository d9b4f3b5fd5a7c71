#pragma once
// App Intents: actions the system runs in the extension's process (a widget's
// button, a control's tap, a Live Activity's button), each a type with a name,
// a title, parameters and perform(). Intents are reference objects used from one
// thread at a time; the registry is process-wide and thread-safe.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/URL.hpp"
#include "platform/ui/View.hpp"

namespace platform {

// What perform() ends with: nothing more, or a URL for the system to open.
class IntentResult {
public:
    static IntentResult result() { return IntentResult(std::nullopt); }
    static IntentResult opening(URL url) { return IntentResult(std::move(url)); }
    const std::optional<URL>& urlToOpen() const { return url_; }

private:
    explicit IntentResult(std::optional<URL> url) : url_(std::move(url)) {}
    std::optional<URL> url_;
};

// A failure of perform(), reported to the system.
class AppIntentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A parameter: its title (a localisation key) and value, with a default.
template <typename T>
class IntentParameter {
public:
    IntentParameter(std::string title, T defaultValue) : title_(std::move(title)), value_(std::move(defaultValue)) {}
    const std::string& title() const { return title_; }
    const T& value() const { return value_; }
    T& value() { return value_; }
    void set(T value) { value_ = std::move(value); }
    const T& operator*() const { return value_; }

private:
    std::string title_;
    T value_;
};

class AppIntent {
public:
    virtual ~AppIntent() = default;
    // The type's name, as the system knows the intent ("QuellaneAppIntent").
    virtual std::string typeName() const = 0;
    // The title shown for it (a localisation key).
    virtual std::string title() const { return typeName(); }
    // Whether the system brings the app forward to run it.
    virtual bool opensAppWhenRun() const { return false; }
    // The parameters as text, name → value, for dumps and tests.
    virtual std::map<std::string, std::string> parameterValues() const { return {}; }
    // Runs the action. Throws AppIntentError (or another exception) on failure.
    virtual IntentResult perform() = 0;
};

// An intent that sets a value, as a control's toggle does: `value` is the new state.
class SetValueIntent : public AppIntent {
public:
    IntentParameter<bool> value{"Value", false};
    std::map<std::string, std::string> parameterValues() const override {
        return {{"value", *value ? "true" : "false"}};
    }
};

// Intents a Live Activity's buttons run; they may start or end activities.
class LiveActivityIntent : public AppIntent {};
// Intents the system offers as widget or control configurations.
class SystemIntent : public AppIntent {};

// Makes intents by type name, for the system (the host) to run what a view names.
class AppIntentRegistry {
public:
    using Factory = std::function<std::shared_ptr<AppIntent>()>;
    static void registerIntent(const std::string& typeName, Factory factory);
    static std::shared_ptr<AppIntent> make(const std::string& typeName);
    static std::vector<std::string> typeNames();
};

// A button that runs the intent when tapped (iOS 17 widgets, Live Activities);
// the label is the view shown.
View Button(std::shared_ptr<AppIntent> intent, const View& label);
// A toggle that runs the set-value intent with the opposite of `isOn`.
View Toggle(bool isOn, std::shared_ptr<SetValueIntent> intent, const View& label);
// The action a button node holds for its intent.
nodes::Button intentAction(std::shared_ptr<AppIntent> intent);

}  // namespace platform
