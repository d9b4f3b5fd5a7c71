/*
 * Implements the Tag record: its constructors, the JSON payload accessors, the keyed coding, the
 * CSV row, the store schema and the store-object conversions. The focus mode, goal and reminder
 * live in the record only as JSON bytes. The getters decode these on every call and the setters
 * re-encode them, and a failure gives an absent value instead of an exception. Keyed coding
 * carries the bytes as base64 text, while toObject and fromObject copy the fields one by one in
 * schema order. A new colour comes from the recommended palette, both in Tag() and as the schema
 * default for colorHex.
 */
#include "core/Modules/Database/Tag.hpp"

#include "core/Extensions/Colors.hpp"
#include "core/Extensions/TagColors.hpp"
#include "core/Modules/Database/CSVRecord.hpp"

namespace dorvane {

using platform::Data;
using platform::Object;
using platform::Property;
using platform::PropertyValue;

namespace {

// The arguments select the recommended colours and a hex text without alpha, the "#rrggbb" form
// that Tag() documents.
std::string randomRecommendedColorHex() {
    return hex(TagColors::random(true), false);
}

// The shared payload coders: compact JSON in the platform's keyed form. Failing to
// encode (a number JSON cannot spell) gives no bytes.
template <class T>
std::optional<Data> encodePayload(const T& value) {
    // Any exception from encoding, such as a goal that is not finite, becomes none instead of
    // reaching the setter's caller.
    try {
        return platform::dataFromString(platform::encodeToJSONString(value));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

template <class T>
std::optional<T> decodePayload(const std::optional<Data>& data) {
    // Absent bytes return none without parsing. Present but malformed JSON also gives none, so
    // readers cannot tell the two cases apart.
    if (!data) return std::nullopt;
    try {
        return platform::decodeFromJSONString<T>(platform::stringFromData(*data));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void encodeData(platform::KeyedEncoder& encoder, const char* key, const std::optional<Data>& data) {
    // An absent field writes no key at all, and decodeData reads a missing key back as none.
    if (data) encoder.encode(key, platform::base64Encode(*data));
}

std::optional<Data> decodeData(const platform::KeyedDecoder& decoder, const char* key) {
    auto text = decoder.decodeIfPresent<std::string>(key);
    if (!text) return std::nullopt;
    // A key that is present but holds text that is not base64 is an error, unlike an absent key.
    // The error path joins the field to the coding path: "p" gives "p.typeData", and an empty path
    // gives just "typeData".
    auto data = platform::base64Decode(*text);
    if (!data)
        throw platform::DecodingError(platform::DecodingError::Kind::dataCorrupted,
                                      decoder.codingPath().empty() ? key : decoder.codingPath() + "." + key,
                                      "not valid base64 data");
    return data;
}

}  // namespace

// Only colorHex needs work here; the other members take their in-class defaults.
Tag::Tag() : colorHex(randomRecommendedColorHex()) {}

Tag::Tag(std::string id, std::string title, std::optional<std::string> emoji, const platform::DynamicColor& color,
         bool syncToMindfulness, std::int64_t sort)
    : Tag() {
    // Tag() runs first and draws a random colour, which the colorHex assignment below replaces.
    // created is stamped with the current time on each construction.
    this->id = std::move(id);
    created = platform::Date::now();
    this->title = std::move(title);
    this->emoji = std::move(emoji);
    colorHex = hex(color, false);
    this->syncToMindfulness = syncToMindfulness;
    this->sort = sort;
    isDefault = false;
}

FocusType Tag::type() const {
    return decodePayload<FocusType>(typeData).value_or(FocusType::defaultType());
}

void Tag::setType(const FocusType& type) {
    // This goes through the public static encode, so a mode that cannot be encoded leaves typeData
    // absent, and type() then returns the default mode.
    typeData = encode(type);
}

std::optional<FocusGoal> Tag::focusGoal() const {
    return decodePayload<FocusGoal>(focusGoalData);
}

void Tag::setFocusGoal(const std::optional<FocusGoal>& goal) {
    // No goal clears the field instead of storing JSON null, unlike setNotification.
    focusGoalData = goal ? encodePayload(*goal) : std::nullopt;
}

std::optional<FocusNotification> Tag::notification() const {
    return decodePayload<FocusNotification>(notificationData);
}

void Tag::setNotification(const std::optional<FocusNotification>& notification) {
    // notificationData is therefore present even when there is no reminder, and on read this
    // literal gives none.
    notificationData = notification ? encodePayload(*notification) : platform::dataFromString("null");
}

platform::Color Tag::color() const {
    return colorFromHex(colorHex);
}

void Tag::setColor(const platform::DynamicColor& color) {
    colorHex = hex(color, false);
}

std::optional<Data> Tag::encode(const FocusType& focusType) {
    return encodePayload(focusType);
}

ThreadSafeTag Tag::threadSafeTag() const {
    // The type, colour, goal and reminder are decoded here once each, so the snapshot holds values
    // rather than bytes; the other fields are copied as they are.
    return ThreadSafeTag{
        id,        created,   title,      emoji,   syncToMindfulness, type(),         sort,
        isDefault, isDeleted, isArchived, color(), focusGoal(),       notification(), stateOfMindAssociationsList};
}

void Tag::encode(platform::KeyedEncoder& encoder) const {
    // Optional properties use encodeIfPresent, so an absent id, date, title or emoji leaves no key
    // rather than a null entry.
    encoder.encodeIfPresent("id", id);
    encoder.encodeIfPresent("created", created);
    encoder.encodeIfPresent("title", title);
    encoder.encodeIfPresent("emoji", emoji);
    encoder.encode("syncToMindfulness", syncToMindfulness);
    encodeData(encoder, "typeData", typeData);
    encoder.encode("sort", sort);
    encoder.encode("isDefault", isDefault);
    encoder.encode("isDeleted", isDeleted);
    encoder.encode("isArchived", isArchived);
    encoder.encode("colorHex", colorHex);
    encodeData(encoder, "focusGoalData", focusGoalData);
    encodeData(encoder, "notificationData", notificationData);
    encoder.encode("stateOfMindAssociationsList", stateOfMindAssociationsList);
}

Tag Tag::decode(const platform::KeyedDecoder& decoder) {
    // Starting from Tag() draws a random colour, but colorHex is a required key below, so the
    // decoded text always replaces it.
    Tag tag;
    tag.id = decoder.decodeIfPresent<std::string>("id");
    tag.created = decoder.decodeIfPresent<platform::Date>("created");
    tag.title = decoder.decodeIfPresent<std::string>("title");
    tag.emoji = decoder.decodeIfPresent<std::string>("emoji");
    // decode throws DecodingError for a missing required key, which ends the whole decode. The
    // decodeIfPresent and decodeData reads accept absence.
    tag.syncToMindfulness = decoder.decode<bool>("syncToMindfulness");
    tag.typeData = decodeData(decoder, "typeData");
    tag.sort = decoder.decode<std::int64_t>("sort");
    tag.isDefault = decoder.decode<bool>("isDefault");
    tag.isDeleted = decoder.decode<bool>("isDeleted");
    tag.isArchived = decoder.decode<bool>("isArchived");
    tag.colorHex = decoder.decode<std::string>("colorHex");
    tag.focusGoalData = decodeData(decoder, "focusGoalData");
    tag.notificationData = decodeData(decoder, "notificationData");
    tag.stateOfMindAssociationsList = decoder.decode<std::vector<std::int64_t>>("stateOfMindAssociationsList");
    return tag;
}

std::string Tag::csvColumns() {
    return "id,created,title,emoji,isDefault";
}

std::string Tag::csvRecord() const {
    // This checks the three optionals the row needs before dereferencing them. emoji falls back to
    // "-", so every non-empty row has five columns.
    if (!id || !created || !title) return {};
    return csv::bare(*id) + "," + csv::quotedDate(*created) + "," + csv::quoted(*title) + "," +
           csv::quoted(emoji.value_or("-")) + "," + csv::flag(isDefault);
}

std::shared_ptr<const platform::ObjectSchema> Tag::objectSchema() {
    // The schema is built once, on first use. sort defaults to the largest integer. The colorHex
    // default is passed as a function that draws a colour each time it is called, not as one fixed
    // text.
    static const auto schema = std::make_shared<const platform::ObjectSchema>(
        "Tag", primaryKey(),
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
            Property::string("colorHex").withDefault([] { return PropertyValue(randomRecommendedColorHex()); }),
            Property::data("focusGoalData").optional(),
            Property::data("notificationData").optional(),
            Property::integerList("stateOfMindAssociationsList"),
        });
    return schema;
}

Object Tag::toObject() const {
    // Every property is set explicitly, including absent optionals, so the object carries the
    // record's full state when it is added with the replace-all policy.
    Object object(objectSchema());
    object.setValue("id", id);
    object.setValue("created", created);
    object.setValue("title", title);
    object.setValue("emoji", emoji);
    object.setValue("syncToMindfulness", syncToMindfulness);
    object.setValue("typeData", typeData);
    object.setValue("sort", sort);
    object.setValue("isDefault", isDefault);
    object.setValue("isDeleted", isDeleted);
    object.setValue("isArchived", isArchived);
    object.setValue("colorHex", colorHex);
    object.setValue("focusGoalData", focusGoalData);
    object.setValue("notificationData", notificationData);
    object.setValue("stateOfMindAssociationsList", stateOfMindAssociationsList);
    return object;
}

Tag Tag::fromObject(const Object& object) {
    // The Blank constructor skips the random colour draw of Tag(), since every field is read from
    // the object.
    Tag tag{Blank{}};
    tag.id = object.get<std::optional<std::string>>("id");
    tag.created = object.get<std::optional<platform::Date>>("created");
    tag.title = object.get<std::optional<std::string>>("title");
    tag.emoji = object.get<std::optional<std::string>>("emoji");
    tag.syncToMindfulness = object.get<bool>("syncToMindfulness");
    tag.typeData = object.get<std::optional<Data>>("typeData");
    tag.sort = object.get<std::int64_t>("sort");
    tag.isDefault = object.get<bool>("isDefault");
    tag.isDeleted = object.get<bool>("isDeleted");
    tag.isArchived = object.get<bool>("isArchived");
    tag.colorHex = object.get<std::string>("colorHex");
    tag.focusGoalData = object.get<std::optional<Data>>("focusGoalData");
    tag.notificationData = object.get<std::optional<Data>>("notificationData");
    tag.stateOfMindAssociationsList = object.get<std::vector<std::int64_t>>("stateOfMindAssociationsList");
    return tag;
}

namespace {
// Registers Tag with the object store during static initialization of this file.
const platform::RegisterObjectClass<Tag> tagRegistration;
}  // namespace

}  // namespace dorvane
