#include "platform/intents/INObject.hpp"

#include <stdexcept>

namespace platform {

INObject::INObject(std::string className, const INObject& stored) : INObject(stored) {
    className_ = std::move(className);
}

const PropertyList* INObject::property(const std::string& name) const {
    auto found = properties_.find(name);
    return found == properties_.end() ? nullptr : &found->second;
}

void INObject::setProperty(const std::string& name, std::optional<PropertyList> value) {
    if (value)
        properties_[name] = std::move(*value);
    else
        properties_.erase(name);
}

std::string INObject::description() const {
    return className_ + " " + (identifier_ ? "\"" + *identifier_ + "\"" : std::string("-")) + " (" + displayString_ +
           ")";
}

PlistDictionary INObject::archive() const {
    PlistDictionary archive{{"$class", className_}, {"displayString", displayString_}};
    if (identifier_) archive["identifier"] = *identifier_;
    if (pronunciationHint_) archive["pronunciationHint"] = *pronunciationHint_;
    if (!properties_.empty()) archive["properties"] = properties_;
    return archive;
}

INObject INObject::fromArchive(const PlistDictionary& archive) {
    auto text = [&archive](const char* name) -> std::optional<std::string> {
        auto found = archive.find(name);
        if (found == archive.end()) return std::nullopt;
        if (auto value = found->second.stringValue()) return *value;
        throw std::runtime_error(std::string("archived object: ") + name + " is not text");
    };
    auto className = text("$class");
    auto displayString = text("displayString");
    if (!className || !displayString) throw std::runtime_error("not an archived object");
    INObject object(*className, text("identifier"), *displayString, text("pronunciationHint"));
    if (auto found = archive.find("properties"); found != archive.end()) {
        auto properties = found->second.dictionaryValue();
        if (!properties) throw std::runtime_error("archived object: properties are not a dictionary");
        object.properties_ = *properties;
    }
    return object;
}

}  // namespace platform
