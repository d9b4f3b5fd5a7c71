#pragma once
// What the records of one device's span of time (pickups, recording intervals,
// walks) share: the fields id, deviceId, start, end and isDeleted, their stored
// properties and the start of their CSV row.
#include <string>
#include <vector>

#include "core/Modules/Database/CSVRecord.hpp"
#include "platform/objectstore/Object.hpp"

namespace dorvane::timespan {

// id, deviceId (the running device by default), start and end (indexed), the
// given extra properties, then isDeleted: the stored order of these records.
std::vector<platform::Property> properties(std::vector<platform::Property> extra = {});

template <class Record>
void writeFields(const Record& record, platform::Object& object) {
    object.setValue("id", record.id);
    object.setValue("deviceId", record.deviceId);
    object.setValue("start", record.start);
    object.setValue("end", record.end);
    object.setValue("isDeleted", record.isDeleted);
}

template <class Record>
void readFields(Record& record, const platform::Object& object) {
    record.id = object.get<std::optional<std::string>>("id");
    record.deviceId = object.get<std::string>("deviceId");
    record.start = object.get<std::optional<platform::Date>>("start");
    record.end = object.get<std::optional<platform::Date>>("end");
    record.isDeleted = object.get<bool>("isDeleted");
}

// `id,deviceId,"start","end"`; the empty text when id, start or end is absent.
template <class Record>
std::string csvRow(const Record& record) {
    if (!record.id || !record.start || !record.end) return {};
    return csv::bare(*record.id) + "," + csv::bare(record.deviceId) + "," + csv::quotedDate(*record.start) + "," +
           csv::quotedDate(*record.end);
}

}  // namespace dorvane::timespan
