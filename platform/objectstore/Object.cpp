#include "platform/objectstore/Object.hpp"

namespace platform {

Object::Object(std::shared_ptr<const ObjectSchema> schema) : schema_(std::move(schema)) {
    if (!schema_) throw ObjectUsageError(ObjectUsageError::Kind::unknownClass, "an object needs a schema");
    values_.resize(schema_->properties().size());
    for (std::size_t index = 0; index < values_.size(); ++index) {
        setValue(index, schema_->properties()[index].makeDefault());
    }
}

Object Object::make(std::string_view className) {
    auto schema = ObjectSchema::registeredClass(className);
    if (!schema) throw ObjectUsageError(ObjectUsageError::Kind::unknownClass, std::string(className));
    return Object(std::move(schema));
}

void Object::setValue(std::size_t index, PropertyValue value) {
    const Property& property = schema_->properties().at(index);
    if (!property.accepts(value)) {
        throw ObjectUsageError(ObjectUsageError::Kind::typeMismatch, className() + "." + property.name() + " is " +
                                                                         property.typeDescription() + ", not " +
                                                                         PropertyValue::kindName(value.kind()));
    }
    // An integer given to a double property is kept as a double, so that reading
    // it back and comparing values do not depend on how it was written.
    if (value.kind() == PropertyValue::Kind::integer && property.type() == PropertyType::real) {
        value = static_cast<double>(*value.getIf<std::int64_t>());
    }
    values_[index] = std::move(value);
}

PropertyValue Object::primaryKey() const {
    auto index = schema_->primaryKeyIndex();
    return index ? values_[*index] : PropertyValue();
}

bool Object::operator==(const Object& other) const {
    return className() == other.className() && values_ == other.values_;
}

void Object::throwMismatch(std::string_view name, const char* wanted) const {
    const PropertyValue& stored = value(name);
    throw ObjectUsageError(ObjectUsageError::Kind::typeMismatch,
                           className() + "." + std::string(name) + " holds " +
                               (stored.isNull() ? std::string("no value") : PropertyValue::kindName(stored.kind())) +
                               ", read as " + wanted);
}

}  // namespace platform
