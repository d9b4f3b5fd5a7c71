#include "core/Frostel/CloudRecordRecoverable.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include "core/Frostel/CloudRecordConvertible.hpp"
#include "platform/foundation/JsonText.hpp"
#include "platform/foundation/TerminalText.hpp"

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

// No record of this system is dated before 2001-01-01 (the reference date) or more
// than a day after now: a device's clock may run a little ahead of this one's.
constexpr double earliestDate = 0;
constexpr double latestDateAfterNow = 86400;

std::mutex checksMutex;
std::map<std::string, CloudRecordRecoverable::ObjectCheck>& objectChecks() {
    static auto* checks = new std::map<std::string, CloudRecordRecoverable::ObjectCheck>();
    return *checks;
}

std::optional<std::string> textRefusal(const std::string& text) {
    if (text.size() > CloudRecordRecoverable::maxTextBytes)
        return "holds " + std::to_string(text.size()) + " bytes of text";
    if (!platform::isValidUtf8(text)) return "holds text that is not UTF-8";
    return std::nullopt;
}

// Why a field's value does not fit its property as the recovery reads it; none when it does.
std::optional<std::string> fieldRefusal(const platform::Property& property, const platform::CKRecordValue& field) {
    if (!property.linkTargetClassName().empty()) {
        const auto* references = field.getIf<std::vector<platform::CKReference>>();
        if (!references) return std::string("is not a list of references");
        if (references->size() > CloudRecordRecoverable::maxListCount)
            return "holds " + std::to_string(references->size()) + " references";
        return std::nullopt;
    }
    if (property.isList()) {
        if (property.type() == platform::PropertyType::integer) {
            const auto* numbers = field.getIf<std::vector<std::int64_t>>();
            if (!numbers) return std::string("is not a list of integers");
            if (numbers->size() > CloudRecordRecoverable::maxListCount)
                return "holds " + std::to_string(numbers->size()) + " elements";
        } else if (property.type() == platform::PropertyType::string) {
            const auto* texts = field.getIf<std::vector<std::string>>();
            if (!texts) return std::string("is not a list of texts");
            if (texts->size() > CloudRecordRecoverable::maxListCount)
                return "holds " + std::to_string(texts->size()) + " elements";
            for (const auto& text : *texts) {
                if (auto problem = textRefusal(text)) return "element " + *problem;
            }
        }
        // Lists of other kinds are never read.
        return std::nullopt;
    }
    auto value = scalarValue(property, field);
    if (!value) return std::string("is not of the kind ") + platform::propertyTypeName(property.type());
    switch (property.type()) {
        case platform::PropertyType::boolean: {
            auto number = field.numberAsInteger();
            if (*number != 0 && *number != 1) return "is " + std::to_string(*number) + ", not 0 or 1";
            return std::nullopt;
        }
        case platform::PropertyType::real:
            if (!std::isfinite(*value->getIf<double>())) return std::string("is not a finite number");
            return std::nullopt;
        case platform::PropertyType::date: {
            double seconds = value->getIf<platform::Date>()->timeIntervalSinceReferenceDate();
            if (!std::isfinite(seconds)) return std::string("is not a finite number");
            const double latest = platform::Date::now().timeIntervalSinceReferenceDate() + latestDateAfterNow;
            if (!(seconds >= earliestDate && seconds <= latest))
                return std::string("is a date far from now (before 2001 or over a day ahead)");
            return std::nullopt;
        }
        case platform::PropertyType::string:
            return textRefusal(*value->getIf<std::string>());
        case platform::PropertyType::data:
            if (value->getIf<platform::Data>()->size() > CloudRecordRecoverable::maxDataBytes)
                return "holds " + std::to_string(value->getIf<platform::Data>()->size()) + " bytes";
            return std::nullopt;
        case platform::PropertyType::integer:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CloudRecordRecoverable::refusal(const platform::CKRecord& record,
                                                           const platform::ObjectSchema& schema) {
    const std::string& name = record.recordID().recordName;
    if (const platform::Property* key = schema.primaryKeyProperty()) {
        if (name.empty()) return std::string("it has no record name");
        auto expected = primaryKeyValue(record.recordID(), schema);
        if (!expected) return "its name is not a " + std::string(platform::propertyTypeName(key->type())) + " key";
        auto field = record.objectForKey(key->name());
        if (!field) return "it has no " + key->name();
        std::optional<platform::PropertyValue> stated;
        if (!key->isList()) stated = scalarValue(*key, *field);
        if (!stated) return "its " + key->name() + " is not of the kind " + platform::propertyTypeName(key->type());
        // The name is the object's identity: a record that says it is another object would overwrite it.
        if (*stated != *expected) {
            std::string said = stated->description();
            if (said.size() > 64) said = said.substr(0, 64) + "…";
            // The cloud's text, bound for a log line.
            return "its " + key->name() + " says " + platform::printable(said);
        }
    }
    for (const auto& property : schema.properties()) {
        auto field = record.objectForKey(property.name());
        if (!field) continue;
        if (auto problem = fieldRefusal(property, *field)) return "its " + property.name() + " " + *problem;
    }
    return std::nullopt;
}

std::optional<std::string> CloudRecordRecoverable::objectRefusal(const platform::Object& object) {
    ObjectCheck check;
    {
        std::lock_guard lock(checksMutex);
        auto found = objectChecks().find(object.className());
        if (found == objectChecks().end()) return std::nullopt;
        check = found->second;
    }
    return check(object);
}

void CloudRecordRecoverable::setObjectCheck(const std::string& className, ObjectCheck check) {
    std::lock_guard lock(checksMutex);
    objectChecks()[className] = std::move(check);
}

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
