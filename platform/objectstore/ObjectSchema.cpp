#include "platform/objectstore/ObjectSchema.hpp"

#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/objectstore/ObjectStoreError.hpp"

namespace platform {
namespace {

using Kind = ObjectUsageError::Kind;

bool isIdentifier(std::string_view name) {
    if (name.empty() || name.front() == '_' || (name.front() >= '0' && name.front() <= '9')) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<const ObjectSchema>> classes;
};

Registry& registry() {
    static auto* instance = new Registry;  // never destroyed: registrations may run during exit
    return *instance;
}

}  // namespace

const char* propertyTypeName(PropertyType type) {
    switch (type) {
        case PropertyType::boolean:
            return "bool";
        case PropertyType::integer:
            return "int";
        case PropertyType::real:
            return "double";
        case PropertyType::string:
            return "string";
        case PropertyType::date:
            return "date";
        case PropertyType::data:
            return "data";
    }
    return "?";
}

Property Property::optional() const {
    Property copy = *this;
    copy.isOptional_ = true;
    return copy;
}

Property Property::withDefault(PropertyValue value) const {
    Property copy = *this;
    copy.default_ = std::move(value);
    copy.hasDefault_ = true;
    copy.makeDefault_ = nullptr;
    return copy;
}

Property Property::withDefault(std::function<PropertyValue()> make) const {
    Property copy = *this;
    copy.makeDefault_ = std::move(make);
    copy.hasDefault_ = false;
    return copy;
}

Property Property::linkingTo(std::string className) const {
    Property copy = *this;
    if (isList_) copy.linkTarget_ = std::move(className);
    return copy;
}

Property Property::indexed() const {
    Property copy = *this;
    copy.isIndexed_ = true;
    return copy;
}

PropertyValue::Kind Property::valueKind() const {
    if (isList_)
        return type_ == PropertyType::integer ? PropertyValue::Kind::integerList : PropertyValue::Kind::stringList;
    switch (type_) {
        case PropertyType::boolean:
            return PropertyValue::Kind::boolean;
        case PropertyType::integer:
            return PropertyValue::Kind::integer;
        case PropertyType::real:
            return PropertyValue::Kind::real;
        case PropertyType::string:
            return PropertyValue::Kind::string;
        case PropertyType::date:
            return PropertyValue::Kind::date;
        case PropertyType::data:
            return PropertyValue::Kind::data;
    }
    return PropertyValue::Kind::null;
}

PropertyValue Property::makeDefault() const {
    if (makeDefault_) return makeDefault_();
    if (hasDefault_) return default_;
    if (isOptional_) return {};
    return emptyValue();
}

PropertyValue Property::emptyValue() const {
    switch (valueKind()) {
        case PropertyValue::Kind::boolean:
            return false;
        case PropertyValue::Kind::integer:
            return std::int64_t{0};
        case PropertyValue::Kind::real:
            return 0.0;
        case PropertyValue::Kind::string:
            return std::string();
        case PropertyValue::Kind::date:
            return Date();
        case PropertyValue::Kind::data:
            return Data();
        case PropertyValue::Kind::integerList:
            return std::vector<std::int64_t>();
        case PropertyValue::Kind::stringList:
            return std::vector<std::string>();
        case PropertyValue::Kind::null:
            break;
    }
    return {};
}

bool Property::accepts(const PropertyValue& value) const {
    if (value.isNull()) return isOptional_;
    if (value.kind() == valueKind()) return true;
    return !isList_ && type_ == PropertyType::real && value.kind() == PropertyValue::Kind::integer;
}

std::string Property::typeDescription() const {
    std::string text = isOptional_ ? "optional " : "";
    if (isList_) text += "list of ";
    text += propertyTypeName(type_);
    return text;
}

ObjectSchema::ObjectSchema(std::string className, std::string primaryKey, std::vector<Property> properties)
    : className_(std::move(className)), primaryKey_(std::move(primaryKey)), properties_(std::move(properties)) {
    if (!isIdentifier(className_)) throw ObjectUsageError(Kind::invalidSchema, "class name \"" + className_ + "\"");
    for (std::size_t index = 0; index < properties_.size(); ++index) {
        const Property& property = properties_[index];
        std::string where = className_ + "." + property.name();
        if (!isIdentifier(property.name())) throw ObjectUsageError(Kind::invalidSchema, "property name " + where);
        for (std::size_t earlier = 0; earlier < index; ++earlier) {
            if (properties_[earlier].name() == property.name())
                throw ObjectUsageError(Kind::invalidSchema, "repeated property " + where);
        }
        if (property.isList() && property.isOptional())
            throw ObjectUsageError(Kind::invalidSchema, "a list cannot be optional: " + where);
        if (property.isList() && property.type() != PropertyType::integer && property.type() != PropertyType::string)
            throw ObjectUsageError(Kind::invalidSchema, "lists hold integers or strings only: " + where);
        // A dynamic default is checked where it is made (Object), since making it may
        // have effects (a new UUID, reading settings).
        if (!property.hasDynamicDefault() && !property.accepts(property.makeDefault()))
            throw ObjectUsageError(Kind::invalidSchema,
                                   "default does not fit " + property.typeDescription() + " " + where);
    }
    if (!primaryKey_.empty()) {
        primaryKeyIndex_ = indexOf(primaryKey_);
        if (!primaryKeyIndex_)
            throw ObjectUsageError(Kind::invalidSchema, "unknown primary key " + className_ + "." + primaryKey_);
        const Property& key = properties_[*primaryKeyIndex_];
        if (key.isList() || (key.type() != PropertyType::string && key.type() != PropertyType::integer))
            throw ObjectUsageError(Kind::invalidSchema, "primary key must be a string or an integer: " + className_);
    }
}

const Property* ObjectSchema::primaryKeyProperty() const {
    return primaryKeyIndex_ ? &properties_[*primaryKeyIndex_] : nullptr;
}

const Property* ObjectSchema::property(std::string_view name) const {
    auto index = indexOf(name);
    return index ? &properties_[*index] : nullptr;
}

std::optional<std::size_t> ObjectSchema::indexOf(std::string_view name) const {
    // Classes have a dozen properties at most: a scan beats hashing.
    for (std::size_t index = 0; index < properties_.size(); ++index) {
        if (properties_[index].name() == name) return index;
    }
    return std::nullopt;
}

std::size_t ObjectSchema::requireIndex(std::string_view name) const {
    if (auto index = indexOf(name)) return *index;
    throw ObjectUsageError(Kind::unknownProperty, className_ + "." + std::string(name));
}

std::string ObjectSchema::description() const {
    nlohmann::ordered_json json;
    json["className"] = className_;
    json["primaryKey"] = primaryKey_;
    json["properties"] = nlohmann::ordered_json::array();
    for (const Property& property : properties_) {
        json["properties"].push_back({{"name", property.name()},
                                      {"type", propertyTypeName(property.type())},
                                      {"list", property.isList()},
                                      {"optional", property.isOptional()},
                                      {"indexed", property.isIndexed()}});
    }
    return json.dump();
}

ObjectSchema ObjectSchema::fromDescription(std::string_view text) {
    try {
        auto json = nlohmann::json::parse(text);
        std::vector<Property> properties;
        for (const auto& entry : json.at("properties")) {
            std::string name = entry.at("name").get<std::string>();
            std::string type = entry.at("type").get<std::string>();
            bool list = entry.at("list").get<bool>();
            std::optional<Property> property;
            if (type == "bool") property = Property::boolean(name);
            if (type == "int") property = list ? Property::integerList(name) : Property::integer(name);
            if (type == "double") property = Property::real(name);
            if (type == "string") property = list ? Property::stringList(name) : Property::string(name);
            if (type == "date") property = Property::date(name);
            if (type == "data") property = Property::data(name);
            if (!property) throw ObjectUsageError(Kind::invalidSchema, "stored property type " + type);
            if (entry.at("optional").get<bool>()) property = property->optional();
            if (entry.value("indexed", false)) property = property->indexed();
            properties.push_back(*property);
        }
        return ObjectSchema(json.at("className").get<std::string>(), json.at("primaryKey").get<std::string>(),
                            std::move(properties));
    } catch (const nlohmann::json::exception& error) {
        throw ObjectUsageError(Kind::invalidSchema, std::string("stored schema: ") + error.what());
    }
}

bool ObjectSchema::hasSameLayout(const ObjectSchema& other) const {
    if (className_ != other.className_ || primaryKey_ != other.primaryKey_) return false;
    if (properties_.size() != other.properties_.size()) return false;
    for (std::size_t index = 0; index < properties_.size(); ++index) {
        const Property& a = properties_[index];
        const Property& b = other.properties_[index];
        if (a.name() != b.name() || a.type() != b.type() || a.isList() != b.isList() ||
            a.isOptional() != b.isOptional() || a.isIndexed() != b.isIndexed())
            return false;
    }
    return true;
}

std::shared_ptr<const ObjectSchema> ObjectSchema::registerClass(ObjectSchema schema) {
    return registerClass(std::make_shared<const ObjectSchema>(std::move(schema)));
}

std::shared_ptr<const ObjectSchema> ObjectSchema::registerClass(std::shared_ptr<const ObjectSchema> shared) {
    if (!shared) throw ObjectUsageError(Kind::invalidSchema, "registering no schema");
    Registry& classes = registry();
    std::lock_guard lock(classes.mutex);
    for (auto& existing : classes.classes) {
        if (existing->className() == shared->className()) {
            existing = shared;
            return shared;
        }
    }
    classes.classes.push_back(shared);
    return shared;
}

std::vector<std::shared_ptr<const ObjectSchema>> ObjectSchema::registeredClasses() {
    Registry& classes = registry();
    std::lock_guard lock(classes.mutex);
    return classes.classes;
}

std::shared_ptr<const ObjectSchema> ObjectSchema::registeredClass(std::string_view className) {
    Registry& classes = registry();
    std::lock_guard lock(classes.mutex);
    for (const auto& existing : classes.classes) {
        if (existing->className() == className) return existing;
    }
    return nullptr;
}

}  // namespace platform
