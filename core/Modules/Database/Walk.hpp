#pragma once
// A `Walk` is one interval in which the user was walking, recorded by one device;
// a `Device` is one device of the user that records into the store, with the ids
// of the devices merged with it. Stored records (classes "Walk" and "Device",
// primary key "id") with their CSV rows. Plain values; read them where they were
// fetched.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/objectstore/Object.hpp"

namespace dorvane {

class Walk {
public:
    // No id or dates, this device's Settings::deviceId(), not deleted.
    Walk();
    // From Walk(): a fresh upper-case UUID as id, then the dates.
    Walk(platform::Date start, platform::Date end);

    static const char* primaryKey() { return "id"; }

    std::optional<std::string> id;
    std::string deviceId;
    std::optional<platform::Date> start;
    std::optional<platform::Date> end;
    bool isDeleted = false;

    // From start to end when start is strictly before end; none otherwise (equal
    // dates included) and when a date is absent.
    std::optional<platform::DateInterval> interval() const;

    // "id,deviceId,start,end"
    static std::string csvColumns();
    // id,deviceId,"start","end"; empty without id, start or end.
    std::string csvRecord() const;

    static std::shared_ptr<const platform::ObjectSchema> objectSchema();
    platform::Object toObject() const;
    static Walk fromObject(const platform::Object& object);

    bool operator==(const Walk&) const = default;

private:
    struct Blank {};
    explicit Walk(Blank) {}
};

class Device {
public:
    // Every field absent or empty, not deleted.
    Device() = default;
    Device(std::string id, std::string name) : id(std::move(id)), name(std::move(name)) {}

    static const char* primaryKey() { return "id"; }

    std::optional<std::string> id;  // that device's Settings::deviceId()
    std::optional<std::string> name;
    std::optional<platform::Date> lastSyncDate;
    bool isDeleted = false;
    std::vector<std::string> deviceIds;  // merged devices, each once, in the order added

    // Appends the id unless it is listed already (exact comparison).
    void addRelatedDeviceId(const std::string& deviceId);

    // "id,name,lastSyncDate"
    static std::string csvColumns();
    // id,name,"lastSyncDate" (now for a device that never synced); empty without
    // id or name.
    std::string csvRecord() const;

    static std::shared_ptr<const platform::ObjectSchema> objectSchema();
    platform::Object toObject() const;
    static Device fromObject(const platform::Object& object);

    bool operator==(const Device&) const = default;
};

}  // namespace dorvane
