#include "core/Modules/Database/Walk.hpp"

#include <algorithm>

#include "core/Modules/Database/CSVRecord.hpp"
#include "core/Modules/Database/TimeSpanRecord.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/UUID.hpp"

namespace dorvane {

using platform::Date;
using platform::Object;
using platform::Property;
using platform::PropertyValue;

// Walk -----------------------------------------------------------------------

Walk::Walk() : deviceId(Settings::deviceId()) {}

Walk::Walk(Date start, Date end) : Walk() {
    id = platform::UUID::make().uuidString();
    this->start = start;
    this->end = end;
}

std::optional<platform::DateInterval> Walk::interval() const {
    if (!start || !end || !(*start < *end)) return std::nullopt;
    return platform::DateInterval(*start, *end);
}

std::string Walk::csvColumns() {
    return "id,deviceId,start,end";
}

std::string Walk::csvRecord() const { return timespan::csvRow(*this); }

std::shared_ptr<const platform::ObjectSchema> Walk::objectSchema() {
    static const auto schema = std::make_shared<const platform::ObjectSchema>(
        "Walk", primaryKey(), timespan::properties());
    return schema;
}

Object Walk::toObject() const {
    Object object(objectSchema());
    timespan::writeFields(*this, object);
    return object;
}

Walk Walk::fromObject(const Object& object) {
    Walk walk{Blank{}};
    timespan::readFields(walk, object);
    return walk;
}

// Device ---------------------------------------------------------------------

void Device::addRelatedDeviceId(const std::string& deviceId) {
    if (std::find(deviceIds.begin(), deviceIds.end(), deviceId) == deviceIds.end()) deviceIds.push_back(deviceId);
}

std::string Device::csvColumns() {
    return "id,name,lastSyncDate";
}

std::string Device::csvRecord() const {
    if (!id || !name) return {};
    return csv::bare(*id) + "," + csv::bare(*name) + "," + csv::quotedDate(lastSyncDate.value_or(Date::now()));
}

std::shared_ptr<const platform::ObjectSchema> Device::objectSchema() {
    static const auto schema =
        std::make_shared<const platform::ObjectSchema>("Device", primaryKey(),
                                                       std::vector<Property>{
                                                           Property::string("id").optional(),
                                                           Property::string("name").optional(),
                                                           Property::date("lastSyncDate").optional(),
                                                           Property::boolean("isDeleted"),
                                                           Property::stringList("deviceIds"),
                                                       });
    return schema;
}

Object Device::toObject() const {
    Object object(objectSchema());
    object.setValue("id", id);
    object.setValue("name", name);
    object.setValue("lastSyncDate", lastSyncDate);
    object.setValue("isDeleted", isDeleted);
    object.setValue("deviceIds", deviceIds);
    return object;
}

Device Device::fromObject(const Object& object) {
    Device device;
    device.id = object.get<std::optional<std::string>>("id");
    device.name = object.get<std::optional<std::string>>("name");
    device.lastSyncDate = object.get<std::optional<Date>>("lastSyncDate");
    device.isDeleted = object.get<bool>("isDeleted");
    device.deviceIds = object.get<std::vector<std::string>>("deviceIds");
    return device;
}

namespace {
const platform::RegisterObjectClass<Walk> walkRegistration;
const platform::RegisterObjectClass<Device> deviceRegistration;
}  // namespace

}  // namespace dorvane
