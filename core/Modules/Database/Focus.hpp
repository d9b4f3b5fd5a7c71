#pragma once
// One focus session: when it ran, on which device, under which tag, how long it
// was meant to last and how long it really lasted, in which focus type and mode.
// Stored record (class "Focus", primary key "id") with its coding, its metadata
// for the health store and its CSV row; `FocusMode` is the easy or strict mode.
// Plain values; read them where they were fetched.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/KeyedCoding.hpp"
#include "platform/foundation/PropertyList.hpp"
#include "platform/objectstore/Object.hpp"
#include "shared/FocusType.hpp"

namespace dorvane {

class FocusMode {
public:
    enum Value { easy, strict };

    constexpr FocusMode(Value value) : value_(value) {}
    // Exact, case-sensitive match of "easy" or "strict"; none otherwise.
    static std::optional<FocusMode> fromRawValue(std::string_view rawValue);
    const char* rawValue() const { return value_ == strict ? "strict" : "easy"; }
    constexpr operator Value() const { return value_; }
    // easy, strict.
    static const std::vector<FocusMode>& allCases();

    // {"type": raw value}. Decoding: "strict" gives strict; a missing key, null or
    // any other text gives easy; a value that is not text throws DecodingError.
    void encode(platform::KeyedEncoder& encoder) const;
    static FocusMode decode(const platform::KeyedDecoder& decoder);

private:
    Value value_;
};

class Focus {
public:
    // No id, tag or dates, this device's Settings::deviceId(), goal and progress 0.
    Focus();
    // From Focus(): id (a fresh upper-case UUID when none is given), the dates, tag,
    // goal, progress, the bare type's raw value (not its parameters), the mode's
    // raw value and the watch's name. Not stored by this.
    Focus(std::optional<std::string> id, platform::Date start, platform::Date end, std::string tagId, double goal,
          double progress, std::optional<FocusType> type, std::optional<FocusMode> mode,
          std::optional<std::string> watchName);

    static const char* primaryKey() { return "id"; }

    std::optional<std::string> id;
    std::string deviceId;
    std::optional<std::string> tagId;
    std::optional<platform::Date> start;
    std::optional<platform::Date> end;
    double goal = 0;                        // planned seconds
    double progress = 0;                    // seconds actually spent
    std::optional<std::string> typeString;  // "pomodoro", "countdown" or "addTime"
    std::optional<std::string> modeString;  // "easy" or "strict"
    bool isDeleted = false;
    std::optional<std::string> watchName;

    // The stored raw values; any other text reads as none, and none clears them.
    std::optional<AbstractFocusType> type() const;
    void setType(std::optional<AbstractFocusType> type);
    std::optional<FocusMode> mode() const;
    void setMode(std::optional<FocusMode> mode);

    // The time the focus occupies, never shorter than the time spent: start to end
    // when end is later than start + progress, else start lasting progress. A
    // missing date stands in for the other (the reference date when both are
    // missing), and a negative or undefined progress counts as 0.
    platform::DateInterval interval() const;
    // progress < goal.
    bool failed() const { return progress < goal; }
    // The record's coding read back as a dictionary (dates as seconds since 2001,
    // absent optionals left out); none when it cannot be encoded.
    std::optional<platform::PlistDictionary> metadata() const;

    // Keys in property order; deviceId, goal, progress and isDeleted always (and
    // required when decoding: DecodingError otherwise), the others when present.
    void encode(platform::KeyedEncoder& encoder) const;
    static Focus decode(const platform::KeyedDecoder& decoder);

    // "id,deviceId,tagId,start,end,goal,progress"
    static std::string csvColumns();
    // id,deviceId,"tagId","start","end",goal,progress (numbers as "1500.0"); empty
    // without id, tagId, start or end.
    std::string csvRecord() const;

    static std::shared_ptr<const platform::ObjectSchema> objectSchema();
    platform::Object toObject() const;
    static Focus fromObject(const platform::Object& object);

    bool operator==(const Focus&) const = default;

private:
    struct Blank {};
    explicit Focus(Blank) {}
};

}  // namespace dorvane
