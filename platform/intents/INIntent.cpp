#include "platform/intents/INIntent.hpp"

#include <stdexcept>

namespace platform {

std::optional<IntentParameterValue> INIntent::value(const std::string& key) const {
    auto found = parameters_.find(key);
    if (found == parameters_.end()) return std::nullopt;
    return found->second;
}

void INIntent::setValue(const std::string& key, std::optional<IntentParameterValue> value) {
    if (value)
        parameters_[key] = std::move(*value);
    else
        parameters_.erase(key);
}

std::int64_t INIntent::enumValue(const std::string& key) const {
    auto found = parameters_.find(key);
    if (found == parameters_.end()) return 0;
    auto raw = std::get_if<std::int64_t>(&found->second);
    return raw ? *raw : 0;
}

void INIntent::setEnumValue(const std::string& key, std::int64_t rawValue) {
    parameters_[key] = rawValue;
}

std::optional<Number> INIntent::numberValue(const std::string& key) const {
    auto found = parameters_.find(key);
    if (found == parameters_.end()) return std::nullopt;
    if (auto number = std::get_if<Number>(&found->second)) return *number;
    return std::nullopt;
}

std::optional<DateComponents> INIntent::dateComponentsValue(const std::string& key) const {
    auto found = parameters_.find(key);
    if (found == parameters_.end()) return std::nullopt;
    if (auto components = std::get_if<DateComponents>(&found->second)) return *components;
    return std::nullopt;
}

std::string describe(const IntentParameterValue& value) {
    struct Visitor {
        std::string operator()(std::int64_t raw) const { return std::to_string(raw); }
        std::string operator()(const Number& number) const { return number.description(); }
        std::string operator()(const DateComponents& components) const { return components.description(); }
        std::string operator()(const INObject& object) const { return object.description(); }
        std::string operator()(const std::vector<INObject>& objects) const {
            std::string text = "[";
            for (size_t i = 0; i < objects.size(); ++i) text += (i ? ", " : "") + objects[i].description();
            return text + "]";
        }
    };
    return std::visit(Visitor{}, value);
}

std::string INIntent::description() const {
    std::string text = "<" + className_;
    for (const auto& [key, value] : parameters_) text += " " + key + "=" + describe(value);
    return text + ">";
}

namespace {

// Enumerations and numbers are told apart by a wrapper, since both are numbers.
PropertyList archived(const IntentParameterValue& value) {
    struct Visitor {
        PropertyList operator()(std::int64_t raw) const {
            return PlistDictionary{{"$class", "enumeration"}, {"rawValue", static_cast<long long>(raw)}};
        }
        PropertyList operator()(const Number& number) const {
            return PlistDictionary{{"$class", "NSNumber"}, {"value", number.propertyList()}};
        }
        PropertyList operator()(const DateComponents& components) const { return components.archive(); }
        PropertyList operator()(const INObject& object) const { return object.archive(); }
        PropertyList operator()(const std::vector<INObject>& objects) const {
            PlistArray array;
            for (const auto& object : objects) array.push_back(object.archive());
            return array;
        }
    };
    return std::visit(Visitor{}, value);
}

IntentParameterValue unarchived(const std::string& key, const PropertyList& stored) {
    if (auto array = stored.arrayValue()) {
        std::vector<INObject> objects;
        for (const auto& element : *array) {
            auto dictionary = element.dictionaryValue();
            if (!dictionary) throw std::runtime_error("archived intent: " + key + " holds a non-object");
            objects.push_back(INObject::fromArchive(*dictionary));
        }
        return objects;
    }
    auto dictionary = stored.dictionaryValue();
    if (!dictionary) throw std::runtime_error("archived intent: " + key + " is malformed");
    auto found = dictionary->find("$class");
    const std::string* className = found == dictionary->end() ? nullptr : found->second.stringValue();
    if (!className) throw std::runtime_error("archived intent: " + key + " has no class");
    if (*className == "enumeration") {
        auto raw = dictionary->find("rawValue");
        if (raw == dictionary->end() || !raw->second.integerValue())
            throw std::runtime_error("archived intent: " + key + " has no raw value");
        return *raw->second.integerValue();
    }
    if (*className == "NSNumber") {
        auto number = dictionary->find("value");
        std::optional<Number> value;
        if (number != dictionary->end()) value = Number::fromPropertyList(number->second);
        if (!value) throw std::runtime_error("archived intent: " + key + " is not a number");
        return *value;
    }
    if (*className == "NSDateComponents") return DateComponents::fromArchive(*dictionary);
    return INObject::fromArchive(*dictionary);
}

}  // namespace

PlistDictionary INIntent::archive() const {
    PlistDictionary archive{{"$class", className_}};
    for (const auto& [key, value] : parameters_) archive[key] = archived(value);
    return archive;
}

void INIntent::restore(const PlistDictionary& archive) {
    auto found = archive.find("$class");
    if (found == archive.end() || !found->second.stringValue() || *found->second.stringValue() != className_)
        throw std::runtime_error("not an archived " + className_);
    std::map<std::string, IntentParameterValue> parameters;
    for (const auto& [key, stored] : archive)
        if (key != "$class") parameters.emplace(key, unarchived(key, stored));
    parameters_ = std::move(parameters);
}

}  // namespace platform
