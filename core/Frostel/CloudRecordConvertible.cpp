#include "core/Frostel/CloudRecordConvertible.hpp"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "core/Modules/Logger/Log.hpp"
#include "platform/foundation/Log.hpp"

namespace dorvane {
namespace {

std::mutex registryMutex;
std::map<std::string, platform::CKDatabaseScope>& registry() {
    static auto* classes = new std::map<std::string, platform::CKDatabaseScope>();
    return *classes;
}

// The primary key of an object as a record name; none when it has no usable key.
std::optional<std::string> recordName(const platform::Object& object) {
    const platform::Property* key = object.objectSchema().primaryKeyProperty();
    if (!key) return std::nullopt;
    const platform::PropertyValue value = object.primaryKey();
    if (auto integer = value.getIf<std::int64_t>()) return std::to_string(*integer);
    if (auto text = value.getIf<std::string>()) return *text;
    return std::nullopt;
}

}  // namespace

void frostelFatalError(const std::string& message) {
    log().error("☁️ " + message);
    platform::SystemLog::write(platform::LogLevel::error, "Frostel: " + message);
    std::fprintf(stderr, "Fatal error: %s\n", message.c_str());
    std::abort();
}

void CloudRecordConvertible::adopt(const std::string& className, platform::CKDatabaseScope scope) {
    std::lock_guard lock(registryMutex);
    registry()[className] = scope;
}

bool CloudRecordConvertible::adopts(const std::string& className) {
    std::lock_guard lock(registryMutex);
    return registry().count(className) > 0;
}

platform::CKDatabaseScope CloudRecordConvertible::databaseScope(const std::string& className) {
    std::lock_guard lock(registryMutex);
    auto found = registry().find(className);
    return found == registry().end() ? platform::CKDatabaseScope::private_ : found->second;
}

platform::CKRecordZoneID CloudRecordConvertible::zoneID(const std::string& recordType,
                                                        platform::CKDatabaseScope scope) {
    switch (scope) {
        case platform::CKDatabaseScope::private_:
            return platform::CKRecordZoneID{recordType + "sZone", platform::CKCurrentUserDefaultName};
        case platform::CKDatabaseScope::public_:
            return platform::CKRecordZoneID::defaultZone();
        default:
            frostelFatalError("Shared Database is not supported now");
    }
}

platform::CKRecordZoneID CloudRecordConvertible::zoneID(const platform::ObjectSchema& schema) {
    return zoneID(recordType(schema), databaseScope(schema.className()));
}

platform::CKRecordID CloudRecordConvertible::recordID(const platform::Object& object) {
    const platform::Property* key = object.objectSchema().primaryKeyProperty();
    if (!key) frostelFatalError("The record class " + object.className() + " has no primary key");
    auto name = recordName(object);
    if (!name) frostelFatalError("Should have a reasonable recordID");
    return platform::CKRecordID{*name, zoneID(object.objectSchema())};
}

bool CloudRecordConvertible::hasRecordName(const platform::Object& object) {
    auto name = recordName(object);
    return name && !name->empty();
}

platform::CKRecord CloudRecordConvertible::record(const platform::Object& object, platform::ObjectStore* store) {
    const platform::ObjectSchema& schema = object.objectSchema();
    platform::CKRecord record(recordType(schema), recordID(object));
    for (std::size_t i = 0; i < schema.properties().size(); ++i) {
        const platform::Property& property = schema.properties()[i];
        const platform::PropertyValue& value = object.value(i);
        const std::string& name = property.name();
        if (!property.linkTargetClassName().empty()) {
            const std::string& target = property.linkTargetClassName();
            std::vector<platform::CKReference> references;
            auto add = [&](const platform::PropertyValue& key, const std::string& text) {
                if (!adopts(target)) return;
                if (store) {
                    std::optional<platform::Object> element;
                    try {
                        element = store->object(target, key);
                    } catch (const std::exception&) {
                        return;
                    }
                    if (!element) return;
                    const auto* deleted = element->objectSchema().property("isDeleted");
                    if (deleted && element->value("isDeleted") == platform::PropertyValue(true)) return;
                }
                // Always the private zone of the element's class, whatever its own scope.
                references.push_back(platform::CKReference{
                    platform::CKRecordID{
                        text, platform::CKRecordZoneID{target + "sZone", platform::CKCurrentUserDefaultName}},
                    platform::CKReference::Action::none});
            };
            if (auto keys = value.getIf<std::vector<std::int64_t>>()) {
                for (auto key : *keys) add(key, std::to_string(key));
            } else if (auto texts = value.getIf<std::vector<std::string>>()) {
                for (const auto& key : *texts) add(key, key);
            }
            record.setObject(name, platform::CKRecordValue(references));
            continue;
        }
        if (value.isNull()) {
            record.setObject(name, std::nullopt);
            continue;
        }
        switch (value.kind()) {
            case platform::PropertyValue::Kind::boolean:
                record.setObject(name, platform::CKRecordValue(*value.getIf<bool>()));
                break;
            case platform::PropertyValue::Kind::integer:
                if (property.type() == platform::PropertyType::real) {
                    record.setObject(name, platform::CKRecordValue(static_cast<double>(*value.getIf<std::int64_t>())));
                } else {
                    record.setObject(name, platform::CKRecordValue(*value.getIf<std::int64_t>()));
                }
                break;
            case platform::PropertyValue::Kind::real:
                record.setObject(name, platform::CKRecordValue(*value.getIf<double>()));
                break;
            case platform::PropertyValue::Kind::string:
                record.setObject(name, platform::CKRecordValue(*value.getIf<std::string>()));
                break;
            case platform::PropertyValue::Kind::date:
                record.setObject(name, platform::CKRecordValue(*value.getIf<platform::Date>()));
                break;
            case platform::PropertyValue::Kind::data:
                record.setObject(name, platform::CKRecordValue(*value.getIf<platform::Data>()));
                break;
            // An emptied list is sent as an empty list, so that emptying reaches the cloud.
            case platform::PropertyValue::Kind::integerList:
                record.setObject(name, platform::CKRecordValue(*value.getIf<std::vector<std::int64_t>>()));
                break;
            case platform::PropertyValue::Kind::stringList:
                record.setObject(name, platform::CKRecordValue(*value.getIf<std::vector<std::string>>()));
                break;
            case platform::PropertyValue::Kind::null:
                break;
        }
    }
    return record;
}

}  // namespace dorvane
