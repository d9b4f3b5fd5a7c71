#pragma once
// Keyed JSON coding of records: keys are written in the order the record writes
// them; integers and reals stay apart; a missing or null optional reads as absent;
// a wrong type fails with a DecodingError naming the key path.
//
// A record type T takes part by declaring
//     void encode(platform::KeyedEncoder&) const;
//     static T decode(const platform::KeyedDecoder&);
// Values are plain; encoders and decoders are used by one thread at a time.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Date.hpp"

namespace platform {

using Json = nlohmann::ordered_json;

class DecodingError : public std::runtime_error {
public:
    enum class Kind { keyNotFound, valueNotFound, typeMismatch, dataCorrupted };
    DecodingError(Kind kind, std::string codingPath, const std::string& message);
    Kind kind() const { return kind_; }
    const std::string& codingPath() const { return codingPath_; }
    static const char* kindName(Kind kind);

private:
    Kind kind_;
    std::string codingPath_;
};

class KeyedEncoder;
class KeyedDecoder;

template <class T>
concept KeyedCodable = requires(const T& value, KeyedEncoder& encoder, const KeyedDecoder& decoder) {
    value.encode(encoder);
    { T::decode(decoder) } -> std::same_as<T>;
};

// How one value type is written into and read from a JSON value.
template <class T>
struct Coding;

template <>
struct Coding<bool> {
    static Json encode(bool value) { return value; }
    static bool decode(const Json& json, const std::string& path);
};
template <>
struct Coding<std::int64_t> {
    static Json encode(std::int64_t value) { return value; }
    static std::int64_t decode(const Json& json, const std::string& path);
};
template <>
struct Coding<double> {
    static Json encode(double value);
    static double decode(const Json& json, const std::string& path);
};
template <>
struct Coding<std::string> {
    static Json encode(const std::string& value) { return value; }
    static std::string decode(const Json& json, const std::string& path);
};
// Dates are their seconds since 2001, as the platform's coder writes them.
template <>
struct Coding<Date> {
    static Json encode(Date value) { return Coding<double>::encode(value.timeIntervalSinceReferenceDate()); }
    static Date decode(const Json& json, const std::string& path) { return Date(Coding<double>::decode(json, path)); }
};
// Date intervals are {"start": date, "duration": seconds}.
template <>
struct Coding<DateInterval> {
    static Json encode(const DateInterval& value);
    static DateInterval decode(const Json& json, const std::string& path);
};
template <class T>
struct Coding<std::vector<T>> {
    static Json encode(const std::vector<T>& values) {
        Json array = Json::array();
        for (const auto& value : values) array.push_back(Coding<T>::encode(value));
        return array;
    }
    static std::vector<T> decode(const Json& json, const std::string& path);
};
// Tables keyed by text are one JSON object, keys ascending.
template <class T>
struct Coding<std::map<std::string, T>> {
    static Json encode(const std::map<std::string, T>& values) {
        Json object = Json::object();
        for (const auto& [key, value] : values) object[key] = Coding<T>::encode(value);
        return object;
    }
    static std::map<std::string, T> decode(const Json& json, const std::string& path);
};
template <KeyedCodable T>
struct Coding<T> {
    static Json encode(const T& value);
    static T decode(const Json& json, const std::string& path);
};

class KeyedEncoder {
public:
    // Room for a record's keys up front: growing the member list key by key costs
    // more than the encoding itself.
    KeyedEncoder() : json_(Json::object()) { json_.get_ref<Json::object_t&>().reserve(16); }

    template <class T>
    void encode(std::string_view key, const T& value) {
        json_[std::string(key)] = Coding<T>::encode(value);
    }
    // Writes nothing for an absent value.
    template <class T>
    void encodeIfPresent(std::string_view key, const std::optional<T>& value) {
        if (value) encode(key, *value);
    }
    const Json& json() const { return json_; }
    Json take() { return std::move(json_); }

private:
    Json json_;
};

class KeyedDecoder {
public:
    // Throws DecodingError (typeMismatch) when json is not an object.
    KeyedDecoder(const Json& json, std::string codingPath = {});

    bool contains(std::string_view key) const;
    // True when the key is missing or holds null.
    bool isNil(std::string_view key) const;

    // Required: missing → keyNotFound, null → valueNotFound, wrong type → typeMismatch.
    template <class T>
    T decode(std::string_view key) const {
        const Json* value = find(key);
        if (!value) throw DecodingError(DecodingError::Kind::keyNotFound, pathOf(key), "no value for key");
        if (value->is_null())
            throw DecodingError(DecodingError::Kind::valueNotFound, pathOf(key), "null where a value is required");
        return Coding<T>::decode(*value, pathOf(key));
    }
    // Optional: missing or null → absent; a present value of the wrong type still fails.
    template <class T>
    std::optional<T> decodeIfPresent(std::string_view key) const {
        const Json* value = find(key);
        if (!value || value->is_null()) return std::nullopt;
        return Coding<T>::decode(*value, pathOf(key));
    }

    const std::string& codingPath() const { return path_; }
    const Json& json() const { return json_; }

private:
    const Json* find(std::string_view key) const;
    std::string pathOf(std::string_view key) const;

    const Json& json_;
    std::string path_;
};

template <class T>
std::vector<T> Coding<std::vector<T>>::decode(const Json& json, const std::string& path) {
    if (!json.is_array()) throw DecodingError(DecodingError::Kind::typeMismatch, path, "expected an array");
    std::vector<T> values;
    values.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
        std::string elementPath = path + "[" + std::to_string(i) + "]";
        if (json[i].is_null())
            throw DecodingError(DecodingError::Kind::valueNotFound, elementPath, "null array element");
        values.push_back(Coding<T>::decode(json[i], elementPath));
    }
    return values;
}

template <class T>
std::map<std::string, T> Coding<std::map<std::string, T>>::decode(const Json& json, const std::string& path) {
    if (!json.is_object()) throw DecodingError(DecodingError::Kind::typeMismatch, path, "expected an object");
    std::map<std::string, T> values;
    for (auto it = json.begin(); it != json.end(); ++it) {
        std::string elementPath = path + "." + it.key();
        if (it.value().is_null())
            throw DecodingError(DecodingError::Kind::valueNotFound, elementPath, "null table value");
        values.emplace(it.key(), Coding<T>::decode(it.value(), elementPath));
    }
    return values;
}

template <KeyedCodable T>
Json Coding<T>::encode(const T& value) {
    KeyedEncoder encoder;
    value.encode(encoder);
    return encoder.take();
}

template <KeyedCodable T>
T Coding<T>::decode(const Json& json, const std::string& path) {
    KeyedDecoder decoder(json, path);
    return T::decode(decoder);
}

// Whole-value helpers: JSON text in and out. Parse failures are dataCorrupted.
template <class T>
Json encodeToJSON(const T& value) {
    return Coding<T>::encode(value);
}
template <class T>
std::string encodeToJSONString(const T& value) {
    return Coding<T>::encode(value).dump();
}
template <class T>
T decodeFromJSON(const Json& json) {
    return Coding<T>::decode(json, "");
}
Json parseJSON(std::string_view text);
template <class T>
T decodeFromJSONString(std::string_view text) {
    return decodeFromJSON<T>(parseJSON(text));
}

}  // namespace platform
