#include "ObjectStoreTestSupport.hpp"

#include <cstdint>
#include <limits>

#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/UUID.hpp"

namespace objectstoretest {

std::string& currentDeviceId() {
    static std::string id = "DEVICE-A";
    return id;
}

std::shared_ptr<const ObjectSchema> pickupSchema() {
    static const auto schema = std::make_shared<const ObjectSchema>(
        "Pickup", "id",
        std::vector<Property>{
            Property::string("id").optional(),
            Property::string("deviceId").withDefault([] { return PropertyValue(currentDeviceId()); }),
            Property::date("start").optional(),
            Property::date("end").optional(),
            Property::boolean("isIgnoredForSleepTime"),
            Property::boolean("isDeleted"),
        });
    return schema;
}

std::shared_ptr<const ObjectSchema> tagSchema() {
    static const auto schema = std::make_shared<const ObjectSchema>(
        "Tag", "id",
        std::vector<Property>{
            Property::string("id").optional(),
            Property::date("created").optional(),
            Property::string("title").optional(),
            Property::string("emoji").optional(),
            Property::boolean("syncToMindfulness"),
            Property::data("typeData").optional(),
            Property::integer("sort").withDefault(std::numeric_limits<std::int64_t>::max()),
            Property::boolean("isDefault"),
            Property::boolean("isDeleted"),
            Property::boolean("isArchived"),
            Property::string("colorHex").withDefault("#FF9500"),
            Property::data("focusGoalData").optional(),
            Property::data("notificationData").optional(),
            Property::integerList("stateOfMindAssociationsList"),
        });
    return schema;
}

std::shared_ptr<const ObjectSchema> sessionSchema() {
    static const auto schema = std::make_shared<const ObjectSchema>(
        "Session", "id",
        std::vector<Property>{
            Property::string("id").optional().withDefault(
                [] { return PropertyValue(platform::UUID::make().uuidString()); }),
            Property::string("deviceId").withDefault([] { return PropertyValue(currentDeviceId()); }),
            Property::string("tagId").optional(),
            Property::date("start").optional(),
            Property::date("end").optional(),
            Property::real("goal"),
            Property::real("progress"),
            Property::boolean("isDeleted"),
        });
    return schema;
}

std::shared_ptr<const ObjectSchema> deviceSchema() {
    static const auto schema = std::make_shared<const ObjectSchema>("Device", "id",
                                                                    std::vector<Property>{
                                                                        Property::string("id").optional(),
                                                                        Property::string("name").optional(),
                                                                        Property::date("lastSyncDate").optional(),
                                                                        Property::boolean("isDeleted"),
                                                                        Property::stringList("deviceIds"),
                                                                    });
    return schema;
}

namespace {
// The test classes are the data model of this process.
const platform::RegisterObjectClass<PickupRecord> registerPickup;
const bool registered = [] {
    ObjectSchema::registerClass(tagSchema());
    ObjectSchema::registerClass(sessionSchema());
    ObjectSchema::registerClass(deviceSchema());
    return true;
}();
}  // namespace

Object PickupRecord::toObject() const {
    Object object(objectSchema());
    object.setValue("id", id);
    object.setValue("deviceId", deviceId);
    object.setValue("start", start);
    object.setValue("end", end);
    object.setValue("isIgnoredForSleepTime", isIgnoredForSleepTime);
    object.setValue("isDeleted", isDeleted);
    return object;
}

PickupRecord PickupRecord::fromObject(const Object& object) {
    PickupRecord record;
    record.id = object.get<std::optional<std::string>>("id");
    record.deviceId = object.get<std::string>("deviceId");
    record.start = object.get<std::optional<Date>>("start");
    record.end = object.get<std::optional<Date>>("end");
    record.isIgnoredForSleepTime = object.get<bool>("isIgnoredForSleepTime");
    record.isDeleted = object.get<bool>("isDeleted");
    return record;
}

Object pickup(const std::string& id, const std::string& deviceId, Date start, Date end, bool isDeleted) {
    Object object(pickupSchema());
    object.setValue("id", id);
    object.setValue("deviceId", deviceId);
    object.setValue("start", start);
    object.setValue("end", end);
    object.setValue("isDeleted", isDeleted);
    return object;
}

Object tag(const std::string& id, std::int64_t sort, bool isDefault, bool isArchived, bool isDeleted) {
    Object object(tagSchema());
    object.setValue("id", id);
    object.setValue("title", id);
    object.setValue("sort", sort);
    object.setValue("isDefault", isDefault);
    object.setValue("isArchived", isArchived);
    object.setValue("isDeleted", isDeleted);
    return object;
}

Object session(const std::string& id, const std::string& tagId, Date start, Date end, bool isDeleted) {
    Object object(sessionSchema());
    object.setValue("id", id);
    object.setValue("tagId", tagId);
    object.setValue("start", start);
    object.setValue("end", end);
    object.setValue("isDeleted", isDeleted);
    return object;
}

std::vector<std::string> ids(const std::vector<Object>& objects) {
    std::vector<std::string> result;
    for (const Object& object : objects) result.push_back(object.get<std::optional<std::string>>("id").value_or("-"));
    return result;
}

std::vector<std::string> ids(const platform::Results& results) {
    return ids(results.objects());
}

void ObjectStoreTest::SetUp() {
    PlatformTest::SetUp();
    store = ObjectStore::open(configuration());
}

ObjectStoreConfiguration ObjectStoreTest::configuration(std::uint64_t version) const {
    ObjectStoreConfiguration configuration;
    configuration.fileURL = storePath();
    configuration.schemaVersion = version;
    configuration.objectClasses = {pickupSchema(), tagSchema(), sessionSchema(), deviceSchema()};
    return configuration;
}

void ObjectStoreTest::addAll(ObjectStore& target, const std::vector<Object>& objects) {
    target.write([&] {
        for (const Object& object : objects) target.add(object);
    });
}

}  // namespace objectstoretest
