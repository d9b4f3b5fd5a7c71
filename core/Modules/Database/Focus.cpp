/*
 * Implements FocusMode's text and coding, and converts Focus between its members and four outer
 * forms. Those forms are keyed coding, the object store's schema and objects, a CSV row, and a
 * metadata dictionary derived from the coding. Type and mode are kept as raw strings, and the
 * accessors translate them to enum values on each read. The member order is repeated in encode,
 * decode, the schema, toObject and fromObject, so a new field has to be added to each of them.
 */
#include "core/Modules/Database/Focus.hpp"

#include <cmath>

#include "core/Modules/Database/CSVRecord.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/UUID.hpp"

namespace dorvane {

using platform::Date;
using platform::Object;
using platform::Property;
using platform::PropertyValue;

// FocusMode ------------------------------------------------------------------

std::optional<FocusMode> FocusMode::fromRawValue(std::string_view rawValue) {
    // Exact comparisons only: "Strict" or " easy" give none.
    if (rawValue == "easy") return FocusMode(easy);
    if (rawValue == "strict") return FocusMode(strict);
    return std::nullopt;
}

const std::vector<FocusMode>& FocusMode::allCases() {
    static const std::vector<FocusMode> cases = {easy, strict};
    return cases;
}

void FocusMode::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("type", std::string(rawValue()));
}

FocusMode FocusMode::decode(const platform::KeyedDecoder& decoder) {
    // An empty optional never equals "strict", so a missing key falls to easy like any other text.
    return decoder.decodeIfPresent<std::string>("type") == "strict" ? FocusMode(strict) : FocusMode(easy);
}

// Focus ----------------------------------------------------------------------

Focus::Focus() : deviceId(Settings::deviceId()) {}

Focus::Focus(std::optional<std::string> id, Date start, Date end, std::string tagId, double goal, double progress,
             std::optional<FocusType> type, std::optional<FocusMode> mode, std::optional<std::string> watchName)
    : Focus() {
    // Delegating to Focus() first sets deviceId. A missing id is then replaced with a new UUID
    // string, so every record built here has an id.
    this->id = id ? std::move(id) : platform::UUID::make().uuidString();
    this->start = start;
    this->end = end;
    this->tagId = std::move(tagId);
    this->goal = goal;
    this->progress = progress;
    // Only the abstract type's raw value is stored, and the FocusType's parameters are dropped, so
    // type() later returns the bare AbstractFocusType.
    if (type) typeString = type->abstractType().rawValue();
    if (mode) modeString = mode->rawValue();
    this->watchName = std::move(watchName);
}

std::optional<AbstractFocusType> Focus::type() const {
    if (!typeString) return std::nullopt;
    // Text that matches no AbstractFocusType case gives none rather than failing.
    return AbstractFocusType::fromRawValue(*typeString);
}

void Focus::setType(std::optional<AbstractFocusType> type) {
    typeString = type ? std::optional<std::string>(type->rawValue()) : std::nullopt;
}

std::optional<FocusMode> Focus::mode() const {
    if (!modeString) return std::nullopt;
    return FocusMode::fromRawValue(*modeString);
}

void Focus::setMode(std::optional<FocusMode> mode) {
    modeString = mode ? std::optional<std::string>(mode->rawValue()) : std::nullopt;
}

platform::DateInterval Focus::interval() const {
    const Date from = start.value_or(end.value_or(Date()));
    const Date to = end.value_or(from);
    // !(progress > 0) also catches NaN; an infinite progress has no end to give.
    const double spent = progress > 0 && std::isfinite(progress) ? progress : 0;
    // Example: start 10:00, end 10:20, progress 1500 s. Since 10:20 is not later than 10:25, the
    // result is 10:00 lasting 1500 s; with end 10:40 it would be 10:00 to 10:40.
    if (to > from + spent) return platform::DateInterval(from, to);
    return platform::DateInterval(from, spent);
}

std::optional<platform::PlistDictionary> Focus::metadata() const {
    try {
        // Goes through encode() to JSON and then to a property list; a top-level result that is
        // not a dictionary also gives none.
        platform::Json json = platform::encodeToJSON(*this);
        auto dictionary = platform::PropertyList::fromJSON(json);
        if (const auto* values = dictionary.dictionaryValue()) return *values;
    } catch (const std::exception&) {
        // A number JSON cannot spell: no metadata.
    }
    return std::nullopt;
}

void Focus::encode(platform::KeyedEncoder& encoder) const {
    // encodeIfPresent leaves absent optionals out, so decode must use decodeIfPresent for exactly
    // these keys to read such records back.
    encoder.encodeIfPresent("id", id);
    encoder.encode("deviceId", deviceId);
    encoder.encodeIfPresent("tagId", tagId);
    encoder.encodeIfPresent("start", start);
    encoder.encodeIfPresent("end", end);
    encoder.encode("goal", goal);
    encoder.encode("progress", progress);
    encoder.encodeIfPresent("typeString", typeString);
    encoder.encodeIfPresent("modeString", modeString);
    encoder.encode("isDeleted", isDeleted);
    encoder.encodeIfPresent("watchName", watchName);
}

Focus Focus::decode(const platform::KeyedDecoder& decoder) {
    Focus focus;
    focus.id = decoder.decodeIfPresent<std::string>("id");
    focus.deviceId = decoder.decode<std::string>("deviceId");
    focus.tagId = decoder.decodeIfPresent<std::string>("tagId");
    focus.start = decoder.decodeIfPresent<Date>("start");
    focus.end = decoder.decodeIfPresent<Date>("end");
    focus.goal = decoder.decode<double>("goal");
    focus.progress = decoder.decode<double>("progress");
    focus.typeString = decoder.decodeIfPresent<std::string>("typeString");
    focus.modeString = decoder.decodeIfPresent<std::string>("modeString");
    focus.isDeleted = decoder.decode<bool>("isDeleted");
    focus.watchName = decoder.decodeIfPresent<std::string>("watchName");
    return focus;
}

std::string Focus::csvColumns() {
    return "id,deviceId,tagId,start,end,goal,progress";
}

std::string Focus::csvRecord() const {
    // An empty string marks a skipped record rather than a row with blank cells.
    if (!id || !tagId || !start || !end) return {};
    // Column order must match csvColumns(). The tag and the dates are quoted, while id and
    // deviceId are written bare.
    return csv::bare(*id) + "," + csv::bare(deviceId) + "," + csv::quoted(*tagId) + "," + csv::quotedDate(*start) +
           "," + csv::quotedDate(*end) + "," + csv::number(goal) + "," + csv::number(progress);
}

std::shared_ptr<const platform::ObjectSchema> Focus::objectSchema() {
    // Built once on first call and shared by every toObject. deviceId's default is a function that
    // calls Settings::deviceId() each time it runs, not a value fixed when the schema is built.
    static const auto schema = std::make_shared<const platform::ObjectSchema>(
        "Focus", primaryKey(),
        std::vector<Property>{
            Property::string("id").optional(),
            Property::string("deviceId").withDefault([] { return PropertyValue(Settings::deviceId()); }),
            Property::string("tagId").optional(),
            Property::date("start").optional().indexed(),
            Property::date("end").optional().indexed(),
            Property::real("goal"),
            Property::real("progress"),
            Property::string("typeString").optional(),
            Property::string("modeString").optional(),
            Property::boolean("isDeleted"),
            Property::string("watchName").optional(),
        });
    return schema;
}

Object Focus::toObject() const {
    Object object(objectSchema());
    object.setValue("id", id);
    object.setValue("deviceId", deviceId);
    object.setValue("tagId", tagId);
    object.setValue("start", start);
    object.setValue("end", end);
    object.setValue("goal", goal);
    object.setValue("progress", progress);
    object.setValue("typeString", typeString);
    object.setValue("modeString", modeString);
    object.setValue("isDeleted", isDeleted);
    object.setValue("watchName", watchName);
    return object;
}

Focus Focus::fromObject(const Object& object) {
    // Every member is assigned below, so the Blank constructor skips the Settings::deviceId()
    // lookup that Focus() would do.
    Focus focus{Blank{}};
    focus.id = object.get<std::optional<std::string>>("id");
    focus.deviceId = object.get<std::string>("deviceId");
    focus.tagId = object.get<std::optional<std::string>>("tagId");
    focus.start = object.get<std::optional<Date>>("start");
    focus.end = object.get<std::optional<Date>>("end");
    focus.goal = object.get<double>("goal");
    focus.progress = object.get<double>("progress");
    focus.typeString = object.get<std::optional<std::string>>("typeString");
    focus.modeString = object.get<std::optional<std::string>>("modeString");
    focus.isDeleted = object.get<bool>("isDeleted");
    focus.watchName = object.get<std::optional<std::string>>("watchName");
    return focus;
}

namespace {
// Registers Focus with the object store while this file's namespace-scope objects are initialised.
const platform::RegisterObjectClass<Focus> focusRegistration;
}  // namespace

}  // namespace dorvane
