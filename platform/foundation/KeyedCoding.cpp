#include "platform/foundation/KeyedCoding.hpp"

#include <limits>

#include "platform/foundation/JsonText.hpp"

namespace platform {

DecodingError::DecodingError(Kind kind, std::string codingPath, const std::string& message)
    : std::runtime_error(std::string(kindName(kind)) + " at '" + codingPath + "': " + message),
      kind_(kind),
      codingPath_(std::move(codingPath)) {}

const char* DecodingError::kindName(Kind kind) {
    switch (kind) {
        case Kind::keyNotFound: return "keyNotFound";
        case Kind::valueNotFound: return "valueNotFound";
        case Kind::typeMismatch: return "typeMismatch";
        case Kind::dataCorrupted: return "dataCorrupted";
    }
    return "unknown";
}

static DecodingError mismatch(const std::string& path, const char* expected) {
    return DecodingError(DecodingError::Kind::typeMismatch, path, std::string("expected ") + expected);
}

bool Coding<bool>::decode(const Json& json, const std::string& path) {
    if (!json.is_boolean()) throw mismatch(path, "a Boolean");
    return json.get<bool>();
}

std::int64_t Coding<std::int64_t>::decode(const Json& json, const std::string& path) {
    if (json.is_number_integer() && !json.is_number_unsigned()) return json.get<std::int64_t>();
    if (json.is_number_unsigned()) {
        auto u = json.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(u);
        throw DecodingError(DecodingError::Kind::dataCorrupted, path, "integer does not fit in 64 bits");
    }
    if (json.is_number_float()) {
        // A real with an integral value converts exactly, as the platform's coder allows.
        double d = json.get<double>();
        if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<std::int64_t>(d);
        throw DecodingError(DecodingError::Kind::dataCorrupted, path, "number does not fit in an integer");
    }
    throw mismatch(path, "an integer");
}

Json Coding<double>::encode(double value) {
    // JSON has no spelling for these; the platform's coder refuses them too.
    if (!std::isfinite(value)) throw std::invalid_argument("cannot encode a non-finite number in JSON");
    return value;
}

double Coding<double>::decode(const Json& json, const std::string& path) {
    if (json.is_number_float()) return json.get<double>();
    if (json.is_number_unsigned()) return static_cast<double>(json.get<std::uint64_t>());
    if (json.is_number_integer()) return static_cast<double>(json.get<std::int64_t>());
    throw mismatch(path, "a number");
}

std::string Coding<std::string>::decode(const Json& json, const std::string& path) {
    if (!json.is_string()) throw mismatch(path, "a string");
    return json.get<std::string>();
}

Json Coding<DateInterval>::encode(const DateInterval& value) {
    Json json = Json::object();
    json["start"] = Coding<Date>::encode(value.start());
    json["duration"] = Coding<double>::encode(value.duration());
    return json;
}

DateInterval Coding<DateInterval>::decode(const Json& json, const std::string& path) {
    KeyedDecoder decoder(json, path);
    Date start = decoder.decode<Date>("start");
    double duration = decoder.decode<double>("duration");
    if (!(duration >= 0))
        throw DecodingError(DecodingError::Kind::dataCorrupted, path + ".duration", "negative duration");
    return DateInterval(start, duration);
}

KeyedDecoder::KeyedDecoder(const Json& json, std::string codingPath) : json_(json), path_(std::move(codingPath)) {
    if (!json_.is_object()) throw mismatch(path_, "a keyed object");
}

const Json* KeyedDecoder::find(std::string_view key) const {
    // A straight walk over the members: records are small, and no key string is built.
    for (const auto& [name, value] : json_.get_ref<const Json::object_t&>())
        if (name == key) return &value;
    return nullptr;
}

bool KeyedDecoder::contains(std::string_view key) const { return find(key) != nullptr; }

bool KeyedDecoder::isNil(std::string_view key) const {
    const Json* value = find(key);
    return !value || value->is_null();
}

std::string KeyedDecoder::pathOf(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

Json parseJSON(std::string_view text) {
    try {
        return readJsonText(text);
    } catch (const JsonTextError& error) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, "",
                            std::string("the data is not valid JSON: ") + error.what());
    }
}

}  // namespace platform
