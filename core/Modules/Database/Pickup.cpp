/*
 * Builds the Pickup and Alive records, converts them to and from store objects and CSV rows, and
 * registers both classes with the object store. The two classes follow one pattern. The public
 * constructors take the device id from Settings, and the dated constructor adds a fresh UUID. The
 * shared timespan helpers handle the common id, deviceId, start and end fields, and Pickup adds
 * its isIgnoredForSleepTime flag on top at each step. fromObject starts from the private Blank
 * constructor, which skips the Settings lookup because the stored fields are read in next.
 */
#include "core/Modules/Database/Pickup.hpp"

#include "core/Modules/Database/CSVRecord.hpp"
#include "core/Modules/Database/TimeSpanRecord.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/UUID.hpp"

namespace dorvane {

using platform::Date;
using platform::Object;
using platform::Property;
using platform::PropertyValue;

namespace {

// Both dates must be present and the end must not be before the start. For example, 10:00 to 10:00
// gives a zero-length interval, while 10:00 to 09:59 gives none.
std::optional<platform::DateInterval> closedInterval(const std::optional<Date>& start, const std::optional<Date>& end) {
    if (!start || !end || *end < *start) return std::nullopt;
    return platform::DateInterval(*start, *end);
}

// Each call makes a new random UUID, so two records built with the same dates still get distinct
// primary keys.
std::string newId() {
    return platform::UUID::make().uuidString();
}

}  // namespace

// Pickup ---------------------------------------------------------------------

Pickup::Pickup() : deviceId(Settings::deviceId()) {}

// Delegating to Pickup() sets deviceId first. The dates are stored as given, so an end before the
// start is kept here and only interval() turns it into none.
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

// The flag column is appended only to a non-empty shared row, so a record lacking id, start or end
// yields an empty string rather than a lone flag.
std::string Pickup::csvRecord() const {
    std::string row = timespan::csvRow(*this);
    return row.empty() ? row : row + "," + csv::flag(isIgnoredForSleepTime);
}

// The schema is built once, on the first call, as a function-local static, and the same pointer is
// returned to every later caller.
std::shared_ptr<const platform::ObjectSchema> Pickup::objectSchema() {
    static const auto schema =
        std::make_shared<const platform::ObjectSchema>("Pickup", primaryKey(),
                                                       timespan::properties({Property::boolean("isIgnoredForSleepTime")}));
    return schema;
}

Object Pickup::toObject() const {
    Object object(objectSchema());
    timespan::writeFields(*this, object);
    object.setValue("isIgnoredForSleepTime", isIgnoredForSleepTime);
    return object;
}

// The Blank constructor avoids the Settings lookup of the public constructor; the stored fields
// read next fill the record.
Pickup Pickup::fromObject(const Object& object) {
    Pickup pickup{Blank{}};
    timespan::readFields(pickup, object);
    pickup.isIgnoredForSleepTime = object.get<bool>("isIgnoredForSleepTime");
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

std::string Alive::csvRecord() const { return timespan::csvRow(*this); }

std::shared_ptr<const platform::ObjectSchema> Alive::objectSchema() {
    static const auto schema =
        std::make_shared<const platform::ObjectSchema>("Alive", primaryKey(),
                                                       timespan::properties());
    return schema;
}

Object Alive::toObject() const {
    Object object(objectSchema());
    timespan::writeFields(*this, object);
    return object;
}

Alive Alive::fromObject(const Object& object) {
    Alive alive{Blank{}};
    timespan::readFields(alive, object);
    return alive;
}

namespace {
// These namespace-scope constants are constructed during static initialization of this file, which
// makes both classes known to the object store.
const platform::RegisterObjectClass<Pickup> pickupRegistration;
const platform::RegisterObjectClass<Alive> aliveRegistration;
}  // namespace

}  // namespace dorvane
