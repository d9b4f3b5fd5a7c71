#pragma once
// The intent framework's intent: a request with named parameters, which the
// system, a widget configuration or a shortcut fills in and a handler answers.
// Subclasses declare no fields: their parameters live in the intent's storage by
// name, so the system can fill and archive any intent without knowing its class.
// An enumeration parameter never set reads 0; any other parameter reads as none.
// Plain value; one thread at a time.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/PropertyList.hpp"
#include "platform/intents/DateComponents.hpp"
#include "platform/intents/INObject.hpp"
#include "platform/intents/Number.hpp"

namespace platform {

// One stored parameter value: an enumeration's raw value, a number, date
// components, an option object, or a list of option objects.
using IntentParameterValue = std::variant<std::int64_t, Number, DateComponents, INObject, std::vector<INObject>>;

class INIntent {
public:
    virtual ~INIntent() = default;

    const std::string& className() const { return className_; }

    // The framework's keyed access, as the system uses it to fill parameters.
    // Setting none removes the value.
    std::optional<IntentParameterValue> value(const std::string& key) const;
    void setValue(const std::string& key, std::optional<IntentParameterValue> value);

    // `<StartToFocusIntent tag=IntentTag "working" (Working) focusType=2>`: the set
    // parameters in key order.
    std::string description() const;

    // The archived form: the class name and every set parameter.
    PlistDictionary archive() const;
    // Fills this intent from an archive of the same class; throws std::runtime_error
    // for another class or a malformed value.
    void restore(const PlistDictionary& archive);

protected:
    explicit INIntent(std::string className) : className_(std::move(className)) {}

    std::int64_t enumValue(const std::string& key) const;
    void setEnumValue(const std::string& key, std::int64_t rawValue);
    std::optional<Number> numberValue(const std::string& key) const;
    std::optional<DateComponents> dateComponentsValue(const std::string& key) const;
    template <class T>
    std::optional<T> objectValue(const std::string& key) const {
        auto found = parameters_.find(key);
        if (found == parameters_.end()) return std::nullopt;
        if (auto object = std::get_if<INObject>(&found->second)) return T(*object);
        return std::nullopt;
    }
    template <class T>
    std::optional<std::vector<T>> objectsValue(const std::string& key) const {
        auto found = parameters_.find(key);
        if (found == parameters_.end()) return std::nullopt;
        auto objects = std::get_if<std::vector<INObject>>(&found->second);
        if (!objects) return std::nullopt;
        return std::vector<T>(objects->begin(), objects->end());
    }
    template <class T>
    void setObjectValue(const std::string& key, const std::optional<T>& object) {
        if (object)
            parameters_[key] = static_cast<const INObject&>(*object);
        else
            parameters_.erase(key);
    }
    template <class T>
    void setObjectsValue(const std::string& key, const std::optional<std::vector<T>>& objects) {
        if (objects)
            parameters_[key] = std::vector<INObject>(objects->begin(), objects->end());
        else
            parameters_.erase(key);
    }

private:
    std::string className_;
    std::map<std::string, IntentParameterValue> parameters_;
};

// A parameter value as people read it: an enumeration's number, a number, date
// components, an object or a bracketed list of objects.
std::string describe(const IntentParameterValue& value);

}  // namespace platform
