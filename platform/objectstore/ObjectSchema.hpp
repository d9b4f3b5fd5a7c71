#pragma once
// The declared shape of an object class: its name, its primary key and its
// persisted properties in order, each with a type, list and optional flags and a
// default. Classes are declared in code and registered process-wide, so that every
// class of the data model can be listed and made from its name (reflection).
// Schemas are immutable once made; the registry is thread-safe.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objectstore/PropertyValue.hpp"

namespace platform {

// Element type of a property; lists exist for integers and strings only.
enum class PropertyType { boolean, integer, real, string, date, data };
const char* propertyTypeName(PropertyType type);

class Property {
public:
    static Property boolean(std::string name) { return Property(std::move(name), PropertyType::boolean, false); }
    static Property integer(std::string name) { return Property(std::move(name), PropertyType::integer, false); }
    static Property real(std::string name) { return Property(std::move(name), PropertyType::real, false); }
    static Property string(std::string name) { return Property(std::move(name), PropertyType::string, false); }
    static Property date(std::string name) { return Property(std::move(name), PropertyType::date, false); }
    static Property data(std::string name) { return Property(std::move(name), PropertyType::data, false); }
    static Property integerList(std::string name) { return Property(std::move(name), PropertyType::integer, true); }
    static Property stringList(std::string name) { return Property(std::move(name), PropertyType::string, true); }

    // Modifiers, chained on the declaration: Property::date("start").optional().
    // An optional property defaults to absent unless given a default.
    Property optional() const;
    // The value a new object starts with. ObjectSchema checks that it fits the type.
    Property withDefault(PropertyValue value) const;
    // A default made afresh for every new object (a new id, the running device, now).
    Property withDefault(std::function<PropertyValue()> make) const;
    // Keeps an index on the column for faster filters and sorts.
    Property indexed() const;
    // Declares an integer or string list as a list of links: the primary keys of
    // objects of `className`, in order. Stored like any list of keys.
    Property linkingTo(std::string className) const;

    const std::string& name() const { return name_; }
    PropertyType type() const { return type_; }
    bool isList() const { return isList_; }
    bool isOptional() const { return isOptional_; }
    bool isIndexed() const { return isIndexed_; }
    bool hasDynamicDefault() const { return static_cast<bool>(makeDefault_); }
    // The class a list of links points to; empty for any other property.
    const std::string& linkTargetClassName() const { return linkTarget_; }

    // The default of a new object: the made or declared default, else absent for an
    // optional property, else false, 0, 0.0, "", the reference date, no bytes or [].
    PropertyValue makeDefault() const;
    // False, 0, 0.0, "", the reference date, no bytes or [], whatever the default.
    PropertyValue emptyValue() const;
    // Whether the value may be stored in this property (absent only when optional;
    // an integer is taken by a double property).
    bool accepts(const PropertyValue& value) const;
    // The kind a present value of this property has.
    PropertyValue::Kind valueKind() const;
    // "optional date", "list of integers", ...
    std::string typeDescription() const;

private:
    Property(std::string name, PropertyType type, bool isList) : name_(std::move(name)), type_(type), isList_(isList) {}

    std::string name_;
    PropertyType type_;
    bool isList_ = false;
    bool isOptional_ = false;
    bool isIndexed_ = false;
    std::string linkTarget_;
    PropertyValue default_;
    bool hasDefault_ = false;
    std::function<PropertyValue()> makeDefault_;
};

class ObjectSchema {
public:
    // `primaryKey` names a string or integer property, or is empty for a class
    // without one. Throws ObjectUsageError (invalidSchema) for a class or property
    // name that is not an identifier (letters, digits, '_', not starting with a
    // digit or '_'), a repeated property, an unknown or list primary key, an
    // optional list, or a default that does not fit its property.
    ObjectSchema(std::string className, std::string primaryKey, std::vector<Property> properties);

    const std::string& className() const { return className_; }
    const std::vector<Property>& properties() const { return properties_; }
    const Property* primaryKeyProperty() const;
    std::optional<std::size_t> primaryKeyIndex() const { return primaryKeyIndex_; }
    const Property* property(std::string_view name) const;
    std::optional<std::size_t> indexOf(std::string_view name) const;
    // The index of a property; throws ObjectUsageError (unknownProperty) when none.
    std::size_t requireIndex(std::string_view name) const;

    // A JSON text of the class name, primary key and properties (without defaults):
    // what the store file records of the schema it was written with.
    std::string description() const;
    // REQUIRES: text came from description(); throws ObjectUsageError otherwise.
    static ObjectSchema fromDescription(std::string_view text);
    // Same name, key and properties (name, type, flags); defaults are not compared.
    bool hasSameLayout(const ObjectSchema& other) const;

    // The process-wide registry. Registering a class name again replaces the
    // earlier schema (the latest declaration wins) and keeps its place in the list.
    static std::shared_ptr<const ObjectSchema> registerClass(std::shared_ptr<const ObjectSchema> schema);
    static std::shared_ptr<const ObjectSchema> registerClass(ObjectSchema schema);
    // Every registered class, in the order of first registration.
    static std::vector<std::shared_ptr<const ObjectSchema>> registeredClasses();
    // The registered class of that name, or nullptr.
    static std::shared_ptr<const ObjectSchema> registeredClass(std::string_view className);

private:
    std::string className_;
    std::string primaryKey_;
    std::vector<Property> properties_;
    std::optional<std::size_t> primaryKeyIndex_;
};

}  // namespace platform
