#include "core/Modules/Database/Pickup.hpp"

#include "core/Modules/Database/CSVRecord.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/UUID.hpp"

namespace dorvane {

using platform::Date;
using platform::Object;
using platform::Property;
using platform::PropertyValue;

namespace {

std::optional<platform::DateInterval> closedInterval(const std::optional<Date>& start, const std::optional<Date>& end) {
    if (!start || !end || *end < *start) return std::nullopt;
    return platform::DateInterval(*start, *end);
}

std::string newId() {
    return platform::UUID::make().uuidString();
}

Property deviceIdProperty() {
    return Property::string("deviceId").withDefault([] { return PropertyValue(Settings::deviceId()); });
}

}  // namespace

// Pickup ---------------------------------------------------------------------

Pickup::Pickup() : deviceId(Settings::deviceId()) {}

Pickup::Pickup(Date start, Date end) : Pickup() {
    id = newId();
    this->start = start;
    this->end = end;
}

std::optional<platform::DateInterval> Pickup::interval() const {
    return closedInterval(start, end);
}

std::string Pickup::csvColumns() {
    return "id,deviceId,start,end, isIgnoredForSleepTime";
}

std::string Pickup::csvRecord() const {
    if (!id || !start || !end) return {};
    return csv::bare(*id) + "," + csv::bare(deviceId) + "," + csv::quotedDate(*start) + "," + csv::quotedDate(*end) +
           "," + csv::flag(isIgnoredForSleepTime);
}

std::shared_ptr<const platform::ObjectSchema> Pickup::objectSchema() {
    static const auto schema =
        std::make_shared<const platform::ObjectSchema>("Pickup", primaryKey(),
                                                       std::vector<Property>{
                                                           Property::string("id").optional(),
                                                           deviceIdProperty(),
                                                           Property::date("start").optional().indexed(),
                                                           Property::date("end").optional().indexed(),
                                                           Property::boolean("isIgnoredForSleepTime"),
                                                           Property::boolean("isDeleted"),
                                                       });
    return schema;
}

Object Pickup::toObject() const {
    Object object(objectSchema());
    object.setValue("id", id);
    object.setValue("deviceId", deviceId);
    object.setValue("start", start);
    object.setValue("end", end);
    object.setValue("isIgnoredForSleepTime", isIgnoredForSleepTime);
    object.setValue("isDeleted", isDeleted);
    return object;
}

Pickup Pickup::fromObject(const Object& object) {
    Pickup pickup{Blank{}};
    pickup.id = object.get<std::optional<std::string>>("id");
    pickup.deviceId = object.get<std::string>("deviceId");
    pickup.start = object.get<std::optional<Date>>("start");
    pickup.end = object.get<std::optional<Date>>("end");
    pickup.isIgnoredForSleepTime = object.get<bool>("isIgnoredForSleepTime");
    pickup.isDeleted = object.get<bool>("isDeleted");
    return pickup;
}

// Alive ----------------------------------------------------------------------

Alive::Alive() : deviceId(Settings::deviceId()) {}

Alive::Alive(Date start, Date end) : Alive() {
    id = newId();
    this->start = start;
    this->end = end;
}

std::optional<platform::DateInterval> Alive::interval() const {
    return closedInterval(start, end);
}

std::string Alive::csvColumns() {
    return "id,deviceId,start,end";
}

std::string Alive::csvRecord() const {
    if (!id || !start || !end) return {};
    return csv::bare(*id) + "," + csv::bare(deviceId) + "," + csv::quotedDate(*start) + "," + csv::quotedDate(*end);
}

std::shared_ptr<const platform::ObjectSchema> Alive::objectSchema() {
    static const auto schema =
        std::make_shared<const platform::ObjectSchema>("Alive", primaryKey(),
                                                       std::vector<Property>{
                                                           Property::string("id").optional(),
                                                           deviceIdProperty(),
                                                           Property::date("start").optional().indexed(),
                                                           Property::date("end").optional().indexed(),
                                                           Property::boolean("isDeleted"),
                                                       });
    return schema;
}

Object Alive::toObject() const {
    Object object(objectSchema());
    object.setValue("id", id);
    object.setValue("deviceId", deviceId);
    object.setValue("start", start);
    object.setValue("end", end);
    object.setValue("isDeleted", isDeleted);
    return object;
}

Alive Alive::fromObject(const Object& object) {
    Alive alive{Blank{}};
    alive.id = object.get<std::optional<std::string>>("id");
    alive.deviceId = object.get<std::string>("deviceId");
    alive.start = object.get<std::optional<Date>>("start");
    alive.end = object.get<std::optional<Date>>("end");
    alive.isDeleted = object.get<bool>("isDeleted");
    return alive;
}

namespace {
const platform::RegisterObjectClass<Pickup> pickupRegistration;
const platform::RegisterObjectClass<Alive> aliveRegistration;
}  // namespace

}  // namespace dorvane
