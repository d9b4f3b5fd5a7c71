#pragma once
// One object of a class: its property values by name, in schema order. An Object
// is a plain value: reading it from a store makes a copy, and changing it changes
// nothing stored until it is written back (ObjectStore::add, setValue). Not
// thread-safe; copy it to hand it to another thread.
//
// Typed records. A record class of the data model wraps this dynamic layer and
// takes part by declaring three members and registering itself once:
//
//     class Pickup {
//     public:
//         // One schema per class, made once (function-local static).
//         static std::shared_ptr<const platform::ObjectSchema> objectSchema();
//         // Every persisted property, by name (start from Object(objectSchema())).
//         platform::Object toObject() const;
//         // From a stored object or a new one with its defaults.
//         static Pickup fromObject(const platform::Object& object);
//     };
//     // In Pickup.cpp, so that the class is listed by ObjectSchema::registeredClasses():
//     static const platform::RegisterObjectClass<Pickup> pickupRegistration;
//
// ObjectStore and Results then take and give records directly: store.add(pickup),
// store.object<Pickup>(id), store.objects<Pickup>(), results.records<Pickup>().
// Dynamic code (the sync engine) uses Object::make(className) and value/setValue.
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/objectstore/ObjectSchema.hpp"
#include "platform/objectstore/ObjectStoreError.hpp"
#include "platform/objectstore/PropertyValue.hpp"

namespace platform {

class Object {
public:
    // A new object of the class with every property at its default.
    explicit Object(std::shared_ptr<const ObjectSchema> schema);
    // A new object of a registered class, made from its name. Throws ObjectUsageError
    // (unknownClass) when no class of that name is registered.
    static Object make(std::string_view className);

    const ObjectSchema& objectSchema() const { return *schema_; }
    const std::shared_ptr<const ObjectSchema>& schema() const { return schema_; }
    const std::string& className() const { return schema_->className(); }

    // Read by name (ObjectUsageError unknownProperty for a name the class lacks) or
    // by position in the schema (REQUIRES: index < property count).
    const PropertyValue& value(std::string_view name) const { return values_[schema_->requireIndex(name)]; }
    const PropertyValue& value(std::size_t index) const { return values_[index]; }
    // Typed read: T is bool, an integer type, double, std::string, Date, Data,
    // std::vector<std::int64_t> or std::vector<std::string>, or std::optional of one.
    // Throws ObjectUsageError (typeMismatch) when the value is of another type, or
    // absent and T is not optional. An integer reads as a double.
    template <class T>
    T get(std::string_view name) const;

    // Write by name or position. Throws ObjectUsageError: unknownProperty, or
    // typeMismatch when the property does not accept the value (absent only for an
    // optional property; an integer is taken by a double property).
    void setValue(std::string_view name, PropertyValue value) {
        setValue(schema_->requireIndex(name), std::move(value));
    }
    void setValue(std::size_t index, PropertyValue value);

    // The primary key's value; absent for a class without one.
    PropertyValue primaryKey() const;
    // True for an object read from a store (until it is removed there).
    bool isStored() const { return rowId_.has_value(); }

    // Same class and same values; where the object came from does not count.
    bool operator==(const Object& other) const;

private:
    friend class ObjectStore;
    friend class Results;
    friend class Migration;
    Object(std::shared_ptr<const ObjectSchema> schema, std::vector<PropertyValue> values, std::int64_t rowId)
        : schema_(std::move(schema)), values_(std::move(values)), rowId_(rowId) {}
    [[noreturn]] void throwMismatch(std::string_view name, const char* wanted) const;

    std::shared_ptr<const ObjectSchema> schema_;
    std::vector<PropertyValue> values_;
    std::optional<std::int64_t> rowId_;  // the row it was read from
};

// The three members of a typed record class (see the top of this file).
template <class T>
concept ObjectRecord = requires(const T& record, const Object& object) {
    { T::objectSchema() } -> std::convertible_to<std::shared_ptr<const ObjectSchema>>;
    { record.toObject() } -> std::convertible_to<Object>;
    { T::fromObject(object) } -> std::same_as<T>;
};

// Registers a record class in the process-wide registry when constructed.
template <ObjectRecord T>
struct RegisterObjectClass {
    RegisterObjectClass() { ObjectSchema::registerClass(T::objectSchema()); }
};

namespace objectdetail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace objectdetail

template <class T>
T Object::get(std::string_view name) const {
    const PropertyValue& stored = value(name);
    if constexpr (objectdetail::IsOptional<T>::value) {
        if (stored.isNull()) return std::nullopt;
        return get<typename T::value_type>(name);
    } else if constexpr (std::is_same_v<T, double>) {
        if (auto real = stored.getIf<double>()) return *real;
        if (auto integer = stored.getIf<std::int64_t>()) return static_cast<double>(*integer);
        throwMismatch(name, "double");
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        if (auto integer = stored.getIf<std::int64_t>()) return static_cast<T>(*integer);
        throwMismatch(name, "integer");
    } else {
        if (auto typed = stored.getIf<T>()) return *typed;
        throwMismatch(name, PropertyValue::kindName(PropertyValue(T{}).kind()));
    }
}

}  // namespace platform
