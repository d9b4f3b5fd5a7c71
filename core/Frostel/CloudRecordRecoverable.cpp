#include "core/Frostel/CloudRecordRecoverable.hpp"

#include <cerrno>
#include <cstdlib>

#include "core/Frostel/CloudRecordConvertible.hpp"

namespace dorvane {
namespace {

std::optional<std::int64_t> parseInteger(const std::string& text) {
    std::size_t start = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (start == text.size()) return std::nullopt;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

// The value of a field for a scalar property; none when missing or of another kind.
std::optional<platform::PropertyValue> scalarValue(const platform::Property& property,
                                                   const std::optional<platform::CKRecordValue>& field) {
    if (!field) return std::nullopt;
    switch (property.type()) {
        case platform::PropertyType::boolean:
            if (auto number = field->numberAsInteger()) return platform::PropertyValue(*number != 0);
            return std::nullopt;
        case platform::PropertyType::integer:
            if (auto number = field->numberAsInteger()) return platform::PropertyValue(*number);
            return std::nullopt;
        case platform::PropertyType::real:
            if (auto number = field->numberAsReal()) return platform::PropertyValue(*number);
            return std::nullopt;
        case platform::PropertyType::string:
            if (auto text = field->getIf<std::string>()) return platform::PropertyValue(*text);
            return std::nullopt;
        case platform::PropertyType::date:
            if (auto date = field->getIf<platform::Date>()) return platform::PropertyValue(*date);
            return std::nullopt;
        case platform::PropertyType::data:
            if (auto bytes = field->getIf<platform::Data>()) return platform::PropertyValue(*bytes);
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<platform::PropertyValue> CloudRecordRecoverable::primaryKeyValue(const platform::CKRecordID& recordID,
                                                                               const platform::ObjectSchema& schema) {
    const platform::Property* key = schema.primaryKeyProperty();
    if (!key) return std::nullopt;
    if (key->type() == platform::PropertyType::integer) {
        auto value = parseInteger(recordID.recordName);
        if (!value) return std::nullopt;
        return platform::PropertyValue(*value);
    }
    if (key->type() == platform::PropertyType::string) return platform::PropertyValue(recordID.recordName);
    frostelFatalError("The type of object primaryKey should be String or Int");
}

platform::Object CloudRecordRecoverable::recoveredObject(const platform::CKRecord& record,
                                                         const std::shared_ptr<const platform::ObjectSchema>& schema,
                                                         platform::ObjectStore& store, const PendingWorkers& workers) {
    platform::Object object(schema);
    // The stored object of the same key, whose values stand in for missing required fields.
    std::optional<platform::Object> stored;
    if (const platform::Property* key = schema->primaryKeyProperty()) {
        std::optional<platform::PropertyValue> keyValue;
        if (!key->isList()) keyValue = scalarValue(*key, record.objectForKey(key->name()));
        if (!keyValue) keyValue = primaryKeyValue(record.recordID(), *schema);
        if (keyValue) {
            try {
                stored = store.object(schema->className(), *keyValue);
            } catch (const std::exception&) {
            }
        }
    }

    struct Parked {
        PendingRelationships* worker;
        platform::PropertyValue key;
        std::string propertyName;
    };
    std::vector<Parked> parked;
    for (std::size_t i = 0; i < schema->properties().size(); ++i) {
        const platform::Property& property = schema->properties()[i];
        const auto field = record.objectForKey(property.name());
        std::optional<platform::PropertyValue> value;
        if (!property.linkTargetClassName().empty()) {
            const auto* references = field ? field->getIf<std::vector<platform::CKReference>>() : nullptr;
            if (references) {
                const std::string& target = property.linkTargetClassName();
                std::shared_ptr<const platform::ObjectSchema> targetSchema;
                try {
                    targetSchema = store.schema(target);
                } catch (const std::exception&) {
                }
                std::array<std::vector<platform::PropertyValue>, 3> lists;
                for (const auto& reference : *references) {
                    if (!targetSchema) continue;
                    auto key = primaryKeyValue(reference.recordID, *targetSchema);
                    if (!key) continue;
                    for (std::size_t w = 0; w < workers.size(); ++w) {
                        if (!workers[w] || workers[w]->elementClassName() != targetSchema->className()) continue;
                        if (store.object(targetSchema->className(), *key)) {
                            lists[w].push_back(*key);
                        } else {
                            parked.push_back({workers[w], *key, property.name()});
                        }
                    }
                }
                for (std::size_t w = 0; w < workers.size(); ++w) {
                    if (!workers[w] || workers[w]->elementClassName() != target) continue;
                    if (property.type() == platform::PropertyType::string) {
                        std::vector<std::string> keys;
                        for (const auto& key : lists[w]) {
                            if (auto text = key.getIf<std::string>()) keys.push_back(*text);
                        }
                        value = platform::PropertyValue(keys);
                    } else {
                        std::vector<std::int64_t> keys;
                        for (const auto& key : lists[w]) {
                            if (auto number = key.getIf<std::int64_t>()) keys.push_back(*number);
                        }
                        value = platform::PropertyValue(keys);
                    }
                }
            }
        } else if (property.isList()) {
            if (field && property.type() == platform::PropertyType::integer) {
                if (auto numbers = field->getIf<std::vector<std::int64_t>>()) value = platform::PropertyValue(*numbers);
            } else if (field && property.type() == platform::PropertyType::string) {
                if (auto texts = field->getIf<std::vector<std::string>>()) value = platform::PropertyValue(*texts);
            }
        } else {
            value = scalarValue(property, field);
        }

        if (value) {
            object.setValue(i, *value);
        } else if (property.isOptional()) {
            object.setValue(i, platform::PropertyValue());
        } else if (property.isList()) {
            object.setValue(i, property.emptyValue());
        } else if (stored) {
            object.setValue(i, stored->value(i));
        }
    }
    // Parked once every property is read, so that the owner is known by its key.
    for (const auto& entry : parked) entry.worker->addPendingElement(entry.key, entry.propertyName, object);
    return object;
}

}  // namespace dorvane
