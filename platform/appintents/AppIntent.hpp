#pragma once
// App Intents: actions the system runs in the extension's process (a widget's
// button, a control's tap, a Live Activity's button), each a type with a name,
// static members (title, description, whether it opens the app, whether it is
// offered outside its widget), typed and titled parameters and perform().
// Intents are reference objects used from one thread at a time; the registry is
// process-wide and thread-safe.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/URL.hpp"
#include "platform/ui/View.hpp"

namespace platform {

// What perform() ends with: nothing more (the empty result), or a URL for the
// system to open.
class IntentResult {
public:
    static IntentResult result() { return IntentResult(std::nullopt); }
    static IntentResult opening(URL url) { return IntentResult(std::move(url)); }
    const std::optional<URL>& urlToOpen() const { return url_; }
    bool isEmpty() const { return !url_; }

private:
    explicit IntentResult(std::optional<URL> url) : url_(std::move(url)) {}
    std::optional<URL> url_;
};

// A failure of perform(), or a parameter value the intent cannot take.
class AppIntentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What every parameter offers whatever its type: its title and its value as text,
// so the system (and the host) can show and set it by name.
class AnyIntentParameter {
public:
    virtual ~AnyIntentParameter() = default;
    // The parameter's title (a localisation key, e.g. "StartOrStop").
    const std::string& title() const { return title_; }
    // The value type as the system names it: "Bool", "String", "Int", "Double", "URL".
    virtual std::string typeName() const = 0;
    virtual bool hasValue() const = 0;
    // The value as text ("true", "300", "dorvane://"); none while unset.
    virtual std::optional<std::string> text() const = 0;
    // Sets the value from text of the parameter's type; throws AppIntentError
    // (and keeps the value) when the text is not one.
    virtual void setText(const std::string& text) = 0;

protected:
    explicit AnyIntentParameter(std::string title) : title_(std::move(title)) {}

private:
    std::string title_;
};

// How each value type reads and writes as text.
template <typename T>
struct IntentValueText;
template <>
struct IntentValueText<bool> {
    static std::string typeName() { return "Bool"; }
    static std::string write(bool value) { return value ? "true" : "false"; }
    static std::optional<bool> read(const std::string& text);
};
template <>
struct IntentValueText<std::string> {
    static std::string typeName() { return "String"; }
    static std::string write(const std::string& value) { return value; }
    static std::optional<std::string> read(const std::string& text) { return text; }
};
template <>
struct IntentValueText<long long> {
    static std::string typeName() { return "Int"; }
    static std::string write(long long value) { return std::to_string(value); }
    static std::optional<long long> read(const std::string& text);
};
template <>
struct IntentValueText<double> {
    static std::string typeName() { return "Double"; }
    static std::string write(double value);
    static std::optional<double> read(const std::string& text);
};
template <>
struct IntentValueText<URL> {
    static std::string typeName() { return "URL"; }
    static std::string write(const URL& value) { return value.absoluteString(); }
    static std::optional<URL> read(const std::string& text);
};

// A parameter: its title, an optional default, and its value (the default until
// set; none when declared without a default and not set).
template <typename T>
class IntentParameter : public AnyIntentParameter {
public:
    explicit IntentParameter(std::string title) : AnyIntentParameter(std::move(title)) {}
    IntentParameter(std::string title, T defaultValue)
        : AnyIntentParameter(std::move(title)), default_(defaultValue), value_(std::move(defaultValue)) {}

    const std::optional<T>& defaultValue() const { return default_; }
    const std::optional<T>& wrappedValue() const { return value_; }
    bool hasValue() const override { return value_.has_value(); }
    // REQUIRES: hasValue(); throws AppIntentError naming the parameter otherwise.
    const T& value() const {
        if (!value_) throw AppIntentError("the parameter \"" + title() + "\" has no value");
        return *value_;
    }
    const T& operator*() const { return value(); }
    void set(T value) { value_ = std::move(value); }
    void reset() { value_.reset(); }

    std::string typeName() const override { return IntentValueText<T>::typeName(); }
    std::optional<std::string> text() const override {
        if (!value_) return std::nullopt;
        return IntentValueText<T>::write(*value_);
    }
    void setText(const std::string& text) override {
        auto read = IntentValueText<T>::read(text);
        if (!read) throw AppIntentError("\"" + text + "\" is not a " + typeName() + " value for \"" + title() + "\"");
        value_ = std::move(*read);
    }

private:
    std::optional<T> default_;
    std::optional<T> value_;
};

class AppIntent {
public:
    virtual ~AppIntent() = default;
    // The type's name, as the system knows the intent ("QuellaneAppIntent").
    virtual std::string typeName() const = 0;
    // The title shown for it (a localized string resource's key).
    virtual std::string title() const { return typeName(); }
    // The description shown for it; none by default.
    virtual std::optional<std::string> description() const { return std::nullopt; }
    // Whether the system brings the app forward to run it (false by default).
    virtual bool opensAppWhenRun() const { return false; }
    // Whether the system offers it to the person outside its widget or control
    // (in Shortcuts and search); true by default.
    virtual bool isDiscoverable() const { return true; }
    // The parameters by property name, in declaration order.
    virtual std::vector<std::pair<std::string, AnyIntentParameter*>> parameters() { return {}; }
    std::vector<std::pair<std::string, const AnyIntentParameter*>> parameters() const;
    // The parameters that hold a value, as text, name → value, for dumps and tests.
    virtual std::map<std::string, std::string> parameterValues() const;
    // Sets the named parameter from text. Throws AppIntentError for a name the
    // intent does not declare or text its type cannot take.
    void setParameter(const std::string& name, const std::string& text);
    // Runs the action. Throws AppIntentError (or another exception) on failure.
    virtual IntentResult perform() = 0;
};

// An intent that sets a value, as a control's toggle does: `value` is the new
// state, set by the system before it performs the intent.
class SetValueIntent : public virtual AppIntent {
public:
    IntentParameter<bool> value{"Value"};
    // `value` alone; an intent with more parameters lists them all.
    std::vector<std::pair<std::string, AnyIntentParameter*>> parameters() override { return {{"value", &value}}; }
    using AppIntent::parameters;
};

// Intents a Live Activity's buttons or a control run in the app's process; they
// may start or end activities.
class LiveActivityIntent : public virtual AppIntent {};
// Intents the system itself may run (controls, configurations).
class SystemIntent : public virtual AppIntent {};

// The kinds an intent is, in this order: "AppIntent", then "SetValueIntent",
// "LiveActivityIntent", "SystemIntent" where it is one.
std::vector<std::string> intentKinds(const AppIntent& intent);

// Makes intents by type name, for the system (the host) to run what a view names.
class AppIntentRegistry {
public:
    using Factory = std::function<std::shared_ptr<AppIntent>()>;
    static void registerIntent(const std::string& typeName, Factory factory);
    // A new intent made with the platform's initialiser; none for an unknown name.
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
// The action of a toggle showing `isOn`: sets the intent's value to the opposite
// state, then performs it.
nodes::Button toggleAction(bool isOn, std::shared_ptr<SetValueIntent> intent);

}  // namespace platform
