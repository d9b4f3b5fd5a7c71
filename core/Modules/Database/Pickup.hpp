#pragma once
// The raw material of the screen-time statistics: a `Pickup` is one use of the
// phone on one device, from picking it up to putting it down; an `Alive` is one
// interval in which recording ran on a device (time no alive interval covers has
// no data). Stored records (classes "Pickup" and "Alive", primary key "id") with
// their CSV rows. Plain values; read them where they were fetched.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.hpp"
#include "platform/objectstore/Object.hpp"

namespace dorvane {

class Pickup {
public:
    // No id or dates, this device's Settings::deviceId(), flags false.
    Pickup();
    // From Pickup(): a fresh upper-case UUID as id, then the dates (not checked).
    Pickup(platform::Date start, platform::Date end);

    static const char* primaryKey() { return "id"; }

    std::optional<std::string> id;
    std::string deviceId;
    std::optional<platform::Date> start;
    std::optional<platform::Date> end;
    bool isIgnoredForSleepTime = false;  // left out when sleep is computed
    bool isDeleted = false;

    // From start to end (zero-length when equal); none when end is before start or
    // a date is absent.
    std::optional<platform::DateInterval> interval() const;

    // "id,deviceId,start,end, isIgnoredForSleepTime" (the blank belongs to the header).
    static std::string csvColumns();
    // id,deviceId,"start","end",true|false; empty without id, start or end.
    std::string csvRecord() const;

    static std::shared_ptr<const platform::ObjectSchema> objectSchema();
    platform::Object toObject() const;
    static Pickup fromObject(const platform::Object& object);

    bool operator==(const Pickup&) const = default;

private:
    struct Blank {};
    explicit Pickup(Blank) {}
};

class Alive {
public:
    // No id or dates, this device's Settings::deviceId(), not deleted.
    Alive();
    // From Alive(): a fresh upper-case UUID as id, then the dates (not checked).
    Alive(platform::Date start, platform::Date end);

    static const char* primaryKey() { return "id"; }

    std::optional<std::string> id;
    std::string deviceId;
    std::optional<platform::Date> start;
    std::optional<platform::Date> end;
    bool isDeleted = false;

    // As Pickup::interval().
    std::optional<platform::DateInterval> interval() const;

    // "id,deviceId,start,end"
    static std::string csvColumns();
    // id,deviceId,"start","end"; empty without id, start or end.
    std::string csvRecord() const;

    static std::shared_ptr<const platform::ObjectSchema> objectSchema();
    platform::Object toObject() const;
    static Alive fromObject(const platform::Object& object);

    bool operator==(const Alive&) const = default;

private:
    struct Blank {};
    explicit Alive(Blank) {}
};

}  // namespace dorvane
